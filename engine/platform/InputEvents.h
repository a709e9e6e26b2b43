#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>

namespace engine {

/// Keys the game listens to; everything else arrives as `Other`.
enum class Key { Other, W, A, S, D, Up, Down, Left, Right, Escape, Enter, Backspace, F11, Space, Tab, Delete, Home, End };

/// One input event in the engine's own terms, produced by the window (or a test
/// script) and consumed by screens and the joystick. Positions are window pixels,
/// origin top-left, +y down.
struct InputEvent {
    enum class Type {
        PointerDown,  ///< a touch or the left mouse button went down at `position`
        PointerMove,  ///< the pointer moved to `position` (pressed or not)
        PointerUp,    ///< the touch or button was released at `position`
        KeyDown,
        KeyUp,
        Text,         ///< typed text (UTF-8) in `text`
        FocusLost,    ///< the window lost focus or was minimised
        FocusGained,
        Resized,      ///< the drawable is now `size` pixels
        Quit,
    };
    Type type = Type::PointerMove;
    glm::vec2 position{0.0f};
    int pointerId = 0;  ///< 0 for the mouse, >0 for touches
    Key key = Key::Other;
    char text[32] = {};
    glm::ivec2 size{0};
};

/// Whoever takes input: the screens first, then the joystick. `Consume` returns
/// true when the event was used (a press on a widget), so later handlers skip it.
class InputHandler {
public:
    virtual ~InputHandler() = default;
    virtual bool Consume(const InputEvent& event) = 0;
};

}  // namespace engine
