/*
 * Exercises vibration requests, their lockout and the visible debug pulse without needing a real
 * vibrator. Time moves only when a test calls Tick, so a request stays active until enough seconds
 * have been fed in. The later tests go through the service's users: Devices forwards requests to
 * an attached Haptics, and Screens turns the pulse into extra vertices.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Screens.h"

using engine::Haptics;
using engine::HapticsOptions;

namespace {

HapticsOptions NoDevice(bool debugPulse = false) {
    HapticsOptions options;
    options.useDevice = false;
    options.debugPulse = debugPulse;
    return options;
}

TEST(Haptics, AVibrationLocksOutFurtherRequestsUntilItEnds) {
    Haptics haptics(NoDevice());
    EXPECT_FALSE(haptics.HasVibrator());
    EXPECT_TRUE(haptics.Vibrate(100));
    haptics.Tick(0.05f);
    EXPECT_TRUE(haptics.IsVibrating());
    EXPECT_FALSE(haptics.Vibrate(100));
    // 0.05 + 0.06 s passes the 100 ms asked for. The refused request in between neither extends
    // the lockout nor adds to the count, which ends at 2.
    haptics.Tick(0.06f);
    EXPECT_FALSE(haptics.IsVibrating());
    EXPECT_TRUE(haptics.Vibrate(30));
    EXPECT_EQ(haptics.VibrationCount(), 2u);
}

TEST(Haptics, TheDebugPulseFlashesAndFadesWithEachVibration) {
    struct Row {
        bool debug;
        int milliseconds;
        float after;
        float expected;
    };
    // The 400 ms pulse is at half strength after 0.2 s. A 20 ms buzz is also at half after 0.1 s,
    // long after the vibration itself ended, so the flash does not simply follow the vibration's
    // length.
    const Row rows[] = {
        {true, 400, 0.0f, 1.0f}, {true, 400, 0.2f, 0.5f}, {true, 400, 0.5f, 0.0f},
        {true, 20, 0.1f, 0.5f},  // short buzzes still flash long enough to see
        {false, 400, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "debug " << row.debug << ", " << row.milliseconds << " ms, after "
                                        << row.after << " s");
        Haptics haptics(NoDevice(row.debug));
        haptics.Vibrate(row.milliseconds);
        haptics.Tick(row.after);
        EXPECT_NEAR(haptics.PulseStrength(), row.expected, 1e-4f);
    }
}

TEST(Haptics, SwitchedOffItDropsRequests) {
    // The debug pulse is on here, so a strength of zero shows that the request was dropped, not
    // that the flash was disabled.
    Haptics haptics(NoDevice(true));
    haptics.SetEnabled(false);
    EXPECT_FALSE(haptics.Vibrate(50));
    EXPECT_EQ(haptics.PulseStrength(), 0.0f);
}

TEST(Haptics, OpensWithoutAWindowOrAnyDeviceAndStillAnswers) {
    Haptics haptics;  // SDL's haptic subsystem on a machine that may have no vibrator at all
    // Holds on any machine: a device name is present exactly when a vibrator was found.
    EXPECT_EQ(haptics.HasVibrator(), !haptics.DeviceName().empty());
    EXPECT_TRUE(haptics.Vibrate(10));
}

TEST(Haptics, DevicesVibrateThroughTheAttachedServiceAndIgnoreAMissingOne) {
    engine::Scene scene;
    auto& devices = scene.GetSystem<engine::Devices>();
    devices.Vibrate(40);  // headless: nothing attached
    Haptics haptics(NoDevice());
    devices.haptics = &haptics;
    devices.Vibrate(40);
    EXPECT_EQ(haptics.VibrationCount(), 1u);
}

TEST(Haptics, TheScreensDrawThePulseAsAnEdgeFlash) {
    Haptics haptics(NoDevice(true));
    engine::Screens screens;
    screens.SetHaptics(&haptics);
    auto frame = [&] {
        screens.BeginFrame({720, 1280}, 1.0f, 1.0f / 60.0f);
        screens.EndFrame();
        return screens.LastFrameStats().vertices;
    };
    const int calm = frame();
    haptics.Vibrate(100);
    EXPECT_GT(frame(), calm);
    // One second outlasts both the vibration and its flash, so the vertex count must fall back to
    // the calm one.
    haptics.Tick(1.0f);
    EXPECT_EQ(frame(), calm);
}

}  // namespace
