#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/platform/FrameRateLimit.h"

namespace {

struct PaceCase {
    const char* name;
    int fps;
    std::vector<double> work;  // seconds of work per frame, repeated in turn
    bool holdsRate;            // true: frames start on the rate's grid; false: never held back
};

// Frames on a fake clock: the work of each, then the wait the pacer asks for.
TEST(FramePacer, HoldsTheRateWhileTheMeanFrameFitsAndNeverHoldsBackSlowFrames) {
    const std::vector<PaceCase> cases = {
        {"even work under the period, 30", 30, {0.004, 0.006, 0.008}, true},
        {"even work under the period, 60", 60, {0.004, 0.006, 0.008}, true},
        {"every other frame over the period, mean under it", 60, {0.020, 0.012}, true},
        {"a spike of over two periods every tenth frame", 60, {0.008, 0.008, 0.008, 0.008, 0.040, 0.008, 0.008, 0.008, 0.008, 0.008}, true},
        {"a frame just on the period", 60, {1.0 / 60.0}, true},
        {"every frame slower than the rate", 30, {0.05}, false},
        {"every frame a little over the period", 60, {0.018}, false},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::FramePacer pacer;
        const double period = 1.0 / c.fps;
        double now = 0.003;  // the first frame's work
        EXPECT_EQ(pacer.WaitAfterFrame(now, c.fps), 0.0);
        const double firstStart = now;
        const int frames = 90;
        double workDone = 0.0;
        for (int frame = 0; frame < frames; ++frame) {
            const double work = c.work[frame % c.work.size()];
            now += work;
            workDone += work;
            const double wait = pacer.WaitAfterFrame(now, c.fps);
            EXPECT_GE(wait, 0.0);
            EXPECT_LE(wait, period + 1e-12);
            if (!c.holdsRate) EXPECT_EQ(wait, 0.0) << "frame " << frame;
            now += wait;
        }
        EXPECT_NEAR(now - firstStart, c.holdsRate ? frames * period : workDone, 1e-9);
    }
}

TEST(FramePacer, AfterALongStallThePaceCountsAfreshWithoutABurst) {
    engine::FramePacer pacer;
    const double period = 1.0 / 60.0;
    double now = 0.01;
    EXPECT_EQ(pacer.WaitAfterFrame(now, 60), 0.0);  // the first frame
    now += 0.5;                                     // a stall of thirty periods
    EXPECT_EQ(pacer.WaitAfterFrame(now, 60), 0.0);
    for (int frame = 0; frame < 5; ++frame) {
        now += 0.01;
        EXPECT_NEAR(pacer.WaitAfterFrame(now, 60), period - 0.01, 1e-9) << "frame " << frame;
        now += period - 0.01;
    }
}

TEST(FramePacer, ALateFrameWithinTheLimitIsCaughtUpByTheNextOnes) {
    engine::FramePacer pacer;
    const double period = 1.0 / 60.0;
    double now = 0.0;
    EXPECT_EQ(pacer.WaitAfterFrame(now, 60), 0.0);
    now += 3.5 * period;  // late by two and a half periods: the grid is kept
    EXPECT_EQ(pacer.WaitAfterFrame(now, 60), 0.0);
    // Quick frames run back to back until on the grid again, then wait for it.
    for (int frame = 2; frame <= 4; ++frame) {
        now += 0.2 * period;
        EXPECT_EQ(pacer.WaitAfterFrame(now, 60), 0.0) << "frame " << frame << " was due at " << frame - 1 << " periods";
    }
    now += 0.2 * period;  // ends at 4.3 periods; the next is due at 5
    EXPECT_NEAR(pacer.WaitAfterFrame(now, 60), 5.0 * period - now, 1e-9);
}

TEST(FramePacer, NoCapNeverWaits) {
    engine::FramePacer pacer;
    EXPECT_EQ(pacer.WaitAfterFrame(1.0, 0), 0.0);
    EXPECT_EQ(pacer.WaitAfterFrame(1.001, 0), 0.0);
}

}  // namespace
