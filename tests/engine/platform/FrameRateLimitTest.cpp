/*
 * Simulates frames by advancing a plain `now` value in seconds, so no test sleeps or depends on
 * the machine's speed. WaitAfterFrame gets the time a frame's work ended and the cap, and its
 * result is the wait before the next frame starts.
 */
#include <gtest/gtest.h>

#include "engine/platform/FrameRateLimit.h"

namespace {

TEST(FramePacer, FramesThatTakeLessThanTheirShareStartEvenlyAtTheChosenRate) {
    for (const int fps : {30, 60}) {
        SCOPED_TRACE(fps);
        engine::FramePacer pacer;
        const double period = 1.0 / fps;
        double now = 0.0;
        now += 0.004;  // the first frame's work
        now += pacer.WaitAfterFrame(now, fps);
        const double firstStart = now;
        for (int frame = 1; frame <= 90; ++frame) {
            now += 0.004 + 0.002 * (frame % 3);  // uneven work, always under the period
            now += pacer.WaitAfterFrame(now, fps);
        }
        // The work cycles through 6, 8 and 4 ms, so the waits must make up the difference: 90
        // frames take 3 s at 30 fps and 1.5 s at 60.
        EXPECT_NEAR(now - firstStart, 90 * period, 1e-9);
    }
}

TEST(FramePacer, ALateFrameIsFollowedAtOnceAndThePaceCountsFromThere) {
    engine::FramePacer pacer;
    const double period = 1.0 / 30.0;
    double now = 0.01;
    EXPECT_EQ(pacer.WaitAfterFrame(now, 30), 0.0);  // the first frame
    now += 0.5;                                     // a stall
    EXPECT_EQ(pacer.WaitAfterFrame(now, 30), 0.0);
    now += 0.01;
    // The late frame ended at 0.51, so 0.01 s of work leaves about 0.0233 s of the 0.0333 s
    // period.
    EXPECT_NEAR(pacer.WaitAfterFrame(now, 30), period - 0.01, 1e-9);
}

TEST(FramePacer, FramesSlowerThanTheRateAreNeverHeldBack) {
    engine::FramePacer pacer;
    double now = 0.0;
    for (int frame = 0; frame < 20; ++frame) {
        now += 0.05;  // 20 frames per second of work against a cap of 30
        EXPECT_EQ(pacer.WaitAfterFrame(now, 30), 0.0);
    }
}

TEST(FramePacer, NoCapNeverWaits) {
    engine::FramePacer pacer;
    EXPECT_EQ(pacer.WaitAfterFrame(1.0, 0), 0.0);
    EXPECT_EQ(pacer.WaitAfterFrame(1.001, 0), 0.0);
}

}  // namespace
