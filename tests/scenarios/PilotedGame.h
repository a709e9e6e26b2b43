#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/Screens.h"
#include "game/autopilot/Autopilot.h"
#include "tests/scenarios/GameScene.h"

namespace scenario {

/// The shipped game scene played by the autopilot as `layover --headless --autopilot
/// --seed N` plays it: its finger on the joystick and on the screens, which are
/// built only while it presses a button.
struct PilotedGame {
    explicit PilotedGame(uint64_t seed) : game(seed) {}

    GameScene game;
    engine::Screens screens;
    game::autopilot::Autopilot pilot{game::autopilot::Fingers{&screens.Input(), &game.Joystick()}};

    /// One frame: the autopilot looks and moves its finger, then the game steps.
    void Frame() {
        pilot.Frame(game.Scene());
        if (pilot.WantsScreens()) {
            screens.BeginFrame(glm::ivec2(1280, 720), 1.0f, static_cast<float>(kFrame));
            screens.BuildScene(game.Scene());
            screens.EndFrame();
        }
        game.Step();
    }
    /// About `seconds` of game time.
    void Play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) Frame();
    }
};

}  // namespace scenario
