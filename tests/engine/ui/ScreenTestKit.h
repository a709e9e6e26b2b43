#pragma once

#include <cstdio>

#include <glm/vec2.hpp>

#include "engine/core/Scene.h"
#include "engine/platform/Devices.h"
#include "engine/platform/InputEvents.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Screens.h"

namespace testing_support {

/// A scene shown by the screens, with the joystick attached, driven by scripted
/// input in the window's order (screens first, then the joystick) on game time.
struct ScreenTestKit {
    engine::Scene scene;
    engine::Screens screens;
    engine::Joystick joystick;
    glm::ivec2 window{720, 1280};
    float dpi = 1.0f;

    ScreenTestKit() { scene.GetSystem<engine::Devices>().joystick = &joystick; }

    /// One frame of the window loop: the scene steps, then the screens are built.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            joystick.SetDpiScale(dpi);
            scene.Step(1.0 / 60.0);
            screens.BeginFrame(window, dpi, 1.0f / 60.0f);
            screens.BuildScene(scene);
            screens.EndFrame();
        }
    }
    /// Hands an event to the screens, then to the joystick; returns who took it (0 none, 1 screens, 2 joystick).
    int Send(const engine::InputEvent& event) {
        if (screens.Input().Consume(event)) return 1;
        return joystick.Consume(event) ? 2 : 0;
    }
    int Pointer(engine::InputEvent::Type type, glm::vec2 at, int pointerId = 0) {
        engine::InputEvent e;
        e.type = type;
        e.position = at;
        e.pointerId = pointerId;
        return Send(e);
    }
    int Press(glm::vec2 at) { return Pointer(engine::InputEvent::Type::PointerDown, at); }
    int MoveTo(glm::vec2 at) { return Pointer(engine::InputEvent::Type::PointerMove, at); }
    int Release(glm::vec2 at) { return Pointer(engine::InputEvent::Type::PointerUp, at); }
    int KeyEvent(engine::Key key, bool down) {
        engine::InputEvent e;
        e.type = down ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp;
        e.key = key;
        return Send(e);
    }
    int Type(const char* text) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::Text;
        std::snprintf(e.text, sizeof e.text, "%s", text);
        return Send(e);
    }
};

}  // namespace testing_support
