#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/platform/InputEvents.h"
#include "engine/ui/Event.h"

namespace engine {

/// Tuning of the on-screen joystick, in density-independent pixels (dp).
struct JoystickSettings {
    float radiusDp = 64.0f;   ///< Drag distance that gives full strength, dp; also the drawn base radius. [Limit: > 0]
    float deadZoneDp = 8.0f;  ///< Drag distance a press needs before it starts a movement, dp. [Limit: >= 0]
};

/// What the screens draw for the joystick, in window pixels.
struct JoystickView {
    bool visible = false;       ///< True while a press on the play area is held.
    glm::vec2 base{0.0f};       ///< Centre of the base: where the press began, pixels.
    glm::vec2 knob{0.0f};       ///< Centre of the knob, at most `baseRadius` from the base, pixels.
    float baseRadius = 0.0f;    ///< Base radius, pixels.
    float knobRadius = 0.0f;    ///< Knob radius, pixels.
};

/// The player's steering input: a press on the free play area (one the screens
/// did not take) dragged away from where it began, or the WASD and arrow keys.
/// Put it after the screens in the window's handler list.
///
/// A movement starts when a press first drags past the dead zone or when the
/// first steering key goes down, and ends when the press is released and no
/// steering key is held (or on focus loss). Presses that never move start nothing.
class Joystick final : public InputHandler {
public:
    explicit Joystick(JoystickSettings settings = {});

    /// Display pixels per dp; the window loop sets it every frame. [Limit: > 0]
    void SetDpiScale(float pixelsPerDp);
    /// Takes pointer presses (one at a time) and the steering keys.
    bool Consume(const InputEvent& event) override;
    /// Drops the press and every held key, ending a movement (focus loss, pause).
    void Release();

    /// True between a movement's start and its end.
    bool IsMoving() const { return moving_; }
    /// Steering direction on the ground plane, unit length or zero: screen up is +Z, screen right is +X.
    glm::vec3 Direction() const;
    /// How hard the player steers, 0..1 (keys give 1).
    float Strength() const;
    /// Movements started so far; a movement in progress has StartCount() == EndCount() + 1.
    uint32_t StartCount() const { return starts_; }
    /// Movements ended so far.
    uint32_t EndCount() const { return ends_; }
    /// Where to draw the base and the knob.
    JoystickView View() const;

    /// Fired at a movement's start, while the input event is handled.
    Event<> onMoveStart;
    /// Fired at a movement's end, while the input event is handled.
    Event<> onMoveEnd;

private:
    void PressAt(int pointerId, glm::vec2 position);
    void DragTo(glm::vec2 position);
    void ReleasePress();
    bool SetKey(Key key, bool down);
    glm::vec2 DragVector() const { return dragNow_ - dragStart_; }
    glm::vec2 KeyVector() const;
    void UpdateMoving();

    JoystickSettings settings_;
    float pixelsPerDp_ = 1.0f;
    bool pressed_ = false;
    bool pressMoved_ = false;  // dragged past the dead zone during this press
    int pointerId_ = 0;
    glm::vec2 dragStart_{0.0f};
    glm::vec2 dragNow_{0.0f};
    std::vector<Key> heldKeys_;
    bool moving_ = false;
    uint32_t starts_ = 0;
    uint32_t ends_ = 0;
};

}  // namespace engine
