// The whole game played by the autopilot on the real scene, as `layover --headless
// --autopilot --seed 1` plays it: by joystick drags and button presses only.
#include <gtest/gtest.h>

#include "engine/ui/Screens.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/ProgressLog.h"
#include "tests/scenarios/GameScene.h"

namespace {

using game::autopilot::Autopilot;
using game::autopilot::Fingers;

constexpr double kHour = 3600.0;

// Steps `seconds` of game time with the autopilot's finger on the joystick and
// the screens, built only while it presses a button, as the headless app does.
void Play(scenario::GameScene& game, Autopilot& pilot, engine::Screens& screens, double seconds) {
    const int frames = static_cast<int>(seconds / scenario::kFrame);
    for (int i = 0; i < frames; ++i) {
        pilot.Frame(game.Scene());
        if (pilot.WantsScreens()) {
            screens.BeginFrame(glm::ivec2(1280, 720), 1.0f, static_cast<float>(scenario::kFrame));
            screens.BuildScene(game.Scene());
            screens.EndFrame();
        }
        game.Step();
    }
}

TEST(AutopilotRun, OpensEveryAreaWithinAnHourAndNoVisitorStandsAMinute) {
    scenario::GameScene game(1);
    ASSERT_TRUE(game.Load());
    engine::Screens screens;
    Autopilot pilot(Fingers{&screens.Input(), &game.Joystick()});
    Play(game, pilot, screens, kHour);

    const game::autopilot::ProgressLog& log = pilot.Progress();
    ASSERT_GE(log.AreasOpened().size(), 12u);
    for (const auto& area : log.AreasOpened()) {
        EXPECT_GE(area.at, 0.0) << area.name << " never opened";
        EXPECT_LE(area.at, kHour) << area.name;
    }
    double firstUnlock = kHour;
    for (const auto& unlock : log.UnlocksOpened())
        if (unlock.at > 0.0) firstUnlock = std::min(firstUnlock, unlock.at);
    EXPECT_LT(firstUnlock, 120.0) << "the first unlock comes too late to teach the game";
    EXPECT_LE(log.LongestStandWithoutProgress(), 60.0) << log.LongestStandWho();
}

}  // namespace
