/*
 * Runs the scaler in a closed loop: Settle reads the scale in effect, works out how long a frame
 * at that scale would take and feeds the time back, until the scale comes to rest. The tests then
 * compare the resting scale with the frame budget of the target rate. The settings are, in order,
 * the target rate, the lowest scale, a fixed scale where 0 means adapting, and optionally the
 * scale to start from. No real clock is involved, so results repeat exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/ResolutionScaler.h"

namespace {

using engine::ResolutionScaler;

constexpr double k60 = 1.0 / 60.0;

// Feeds `frames` frames whose duration follows the scale in effect: a fixed
// part plus a part that grows with the pixels drawn (the square of the scale).
float Settle(ResolutionScaler& scaler, int frames, double fixedSeconds, double fullScaleSeconds) {
    for (int i = 0; i < frames; ++i) {
        // Read before Update, since the frame was drawn at the old scale. With 5 ms fixed and 20
        // ms at full scale, a scale of 0.5 costs 5 + 20 * 0.25 = 10 ms.
        const double s = scaler.Scale();
        scaler.Update(fixedSeconds + fullScaleSeconds * s * s);
    }
    return scaler.Scale();
}

TEST(ResolutionScaler, SlowFramesLowerTheScaleUntilTheFrameRateHolds) {
    ResolutionScaler scaler({60, 0.5f, 0.0f});
    // 25 ms at full scale, of which 20 ms follow the pixels: about 0.76 holds 60 fps.
    const float settled = Settle(scaler, 240, 0.005, 0.020);
    EXPECT_LT(settled, 0.9f);
    EXPECT_GE(settled, 0.5f);
    // The 4% margin allows 17.3 ms, which corresponds to a scale of at most about 0.785.
    EXPECT_LE(0.005 + 0.020 * settled * settled, k60 * 1.04) << "the frame fits the budget";
    // Exact equality over 600 more frames rules out a scale that swings around the target.
    EXPECT_EQ(Settle(scaler, 600, 0.005, 0.020), settled) << "once held it stays put";
}

TEST(ResolutionScaler, NeverGoesUnderTheFloorHoweverSlowTheFrames) {
    ResolutionScaler scaler({60, 0.5f, 0.0f});
    // At 0.5 a frame still takes 40 + 25 = 65 ms, so the floor, not the budget, stops the descent.
    EXPECT_EQ(Settle(scaler, 400, 0.040, 0.100), 0.5f);
}

TEST(ResolutionScaler, TimeToSpareRaisesItBackToFullButNoFurther) {
    ResolutionScaler scaler({60, 0.5f, 0.0f});
    Settle(scaler, 400, 0.040, 0.100);
    // A full-scale frame now takes 8 ms, about half the budget, so there is room to climb all the
    // way.
    EXPECT_EQ(Settle(scaler, 600, 0.002, 0.006), 1.0f);
}

TEST(ResolutionScaler, StartingLowItRisesToWhatTheFramesAllow) {
    // The fourth setting makes the scaler start at its floor instead of at full scale.
    ResolutionScaler scaler({60, 0.4f, 0.0f, 0.4f});
    EXPECT_EQ(scaler.Scale(), 0.4f);
    const float settled = Settle(scaler, 400, 0.005, 0.020);
    EXPECT_GT(settled, 0.6f);
    EXPECT_LE(0.005 + 0.020 * settled * settled, k60 * 1.04);
}

TEST(ResolutionScaler, AThirtyFrameTargetKeepsFullScaleWhereSixtyWouldNot) {
    ResolutionScaler sixty({60, 0.5f, 0.0f}), thirty({30, 0.5f, 0.0f});
    EXPECT_LT(Settle(sixty, 240, 0.005, 0.020), 1.0f);
    // The same 25 ms frame overruns 16.7 ms but fits in 33.3 ms.
    EXPECT_EQ(Settle(thirty, 240, 0.005, 0.020), 1.0f);
}

TEST(ResolutionScaler, ThePlayerChoosingThirtyLetsTheSceneGrowSharperAgain) {
    ResolutionScaler scaler({60, 0.4f, 0.0f});
    // 35 ms at full scale holds 60 fps at about 0.62 and 30 fps at about 0.97.
    const float at60 = Settle(scaler, 240, 0.005, 0.030);
    scaler.SetTargetFps(30);
    EXPECT_GT(Settle(scaler, 400, 0.005, 0.030), at60);
    scaler.SetTargetFps(0);
    const float held = scaler.Scale();
    EXPECT_EQ(Settle(scaler, 100, 0.040, 0.100), held) << "no target: no adapting";
}

TEST(ResolutionScaler, FramesAtTheTargetOfAScreenThatWaitsForItsRefreshHoldTheScale) {
    ResolutionScaler scaler({60, 0.5f, 0.0f});
    Settle(scaler, 240, 0.005, 0.020);
    const float held = scaler.Scale();
    // Such frames do not reveal whether time is to spare, so the scale must not creep up on them.
    for (int i = 0; i < 600; ++i) scaler.Update(k60);  // vsync: every frame exactly one refresh
    EXPECT_EQ(scaler.Scale(), held);
}

TEST(ResolutionScaler, AStallOrASingleSlowFrameMovesNothing) {
    ResolutionScaler scaler({60, 0.5f, 0.0f});
    for (int i = 0; i < 40; ++i) scaler.Update(i == 20 ? 0.8 : 0.010);  // a load: 800 ms
    // The scale starts at its maximum, so an unwanted reaction can only show as a drop.
    EXPECT_EQ(scaler.Scale(), 1.0f);
    for (int i = 0; i < ResolutionScaler::kWindow; ++i) scaler.Update(i == 3 ? 0.05 : 0.010);
    EXPECT_EQ(scaler.Scale(), 1.0f) << "one 50 ms frame among quick ones";
}

TEST(ResolutionScaler, AFixedScaleOrNoTargetNeverAdapts) {
    struct Row {
        ResolutionScaler::Settings settings;
        float expected;
    };
    const Row rows[] = {
        {{60, 0.5f, 0.6f}, 0.6f},
        {{60, 0.5f, 0.1f}, 0.25f},  // clamped to the lowest share
        {{60, 0.5f, 3.0f}, 1.0f},
        {{0, 0.5f, 0.0f}, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        ResolutionScaler scaler(row.settings);
        // Frames of 140 ms at full scale would push an adapting scaler down to 0.5, so any other
        // result shows that it held still.
        EXPECT_EQ(Settle(scaler, 200, 0.040, 0.100), row.expected);
    }
}

}  // namespace
