/*
 * Turns pointer and key events into one steering state. `Consume` routes each event to a press or
 * key helper, and those that can start or end a movement finish in `UpdateMoving`, which counts
 * the change and fires the event. `Direction`, `Strength` and `View` store nothing: they work from
 * the current drag and held keys when asked. A press that has left the dead zone takes precedence
 * over the keys until it is released.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr float kKnobShare = 0.45f;  // knob radius over base radius

// Screen direction a steering key stands for, +y down; zero for other keys.
glm::vec2 KeyDirection(Key key) {
    switch (key) {
        case Key::W: case Key::Up: return {0.0f, -1.0f};
        case Key::S: case Key::Down: return {0.0f, 1.0f};
        case Key::A: case Key::Left: return {-1.0f, 0.0f};
        case Key::D: case Key::Right: return {1.0f, 0.0f};
        default: return {0.0f, 0.0f};
    }
}

bool IsSteeringKey(Key key) { return KeyDirection(key) != glm::vec2(0.0f); }

}  // namespace

Joystick::Joystick(JoystickSettings settings) : settings_(settings) {}

void Joystick::SetDpiScale(float pixelsPerDp) {
    // A zero or negative scale is ignored and the previous one stays, so the pixel radius that
    // `Strength` divides by is not zeroed here.
    if (pixelsPerDp > 0.0f) pixelsPerDp_ = pixelsPerDp;
}

bool Joystick::Consume(const InputEvent& event) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case Type::PointerDown:
            if (pressed_) return false;  // one steering finger at a time
            PressAt(event.pointerId, event.position);
            return true;
        case Type::PointerMove:
            if (!pressed_ || event.pointerId != pointerId_) return false;
            DragTo(event.position);
            return true;
        case Type::PointerUp:
            if (!pressed_ || event.pointerId != pointerId_) return false;
            // The release position counts as a last drag: if it is the first one past the dead
            // zone, the movement starts here and `ReleasePress` ends it at once.
            DragTo(event.position);
            ReleasePress();
            return true;
        case Type::KeyDown: return SetKey(event.key, true);
        case Type::KeyUp: return SetKey(event.key, false);
        // Focus loss ends any movement but is still reported as not consumed.
        case Type::FocusLost: Release(); return false;
        default: return false;
    }
}

void Joystick::Release() {
    heldKeys_.clear();
    ReleasePress();
}

void Joystick::PressAt(int pointerId, glm::vec2 position) {
    pressed_ = true;
    // A fresh press has not moved, so `UpdateMoving` is not needed until the first drag.
    pressMoved_ = false;
    pointerId_ = pointerId;
    dragStart_ = dragNow_ = position;
}

void Joystick::DragTo(glm::vec2 position) {
    dragNow_ = position;
    // Only ever set here, so sliding back into the dead zone gives strength 0 without ending the
    // movement. With 8 dp at 2 pixels per dp, a drag must exceed 16 pixels.
    if (glm::length(DragVector()) > settings_.deadZoneDp * pixelsPerDp_) pressMoved_ = true;
    UpdateMoving();
}

void Joystick::ReleasePress() {
    pressed_ = pressMoved_ = false;
    UpdateMoving();
}

bool Joystick::SetKey(Key key, bool down) {
    if (!IsSteeringKey(key)) return false;
    const bool held = std::find(heldKeys_.begin(), heldKeys_.end(), key) != heldKeys_.end();
    if (down && !held) heldKeys_.push_back(key);  // key repeat sends more downs
    if (!down) std::erase(heldKeys_, key);
    UpdateMoving();
    return true;
}

glm::vec2 Joystick::KeyVector() const {
    // W and Up together count once.
    glm::vec2 sum(0.0f);
    // Opposite keys cancel: A and D sum to zero, while W and D give (1, -1).
    for (glm::vec2 dir : {glm::vec2(0, -1), glm::vec2(0, 1), glm::vec2(-1, 0), glm::vec2(1, 0)})
        if (std::any_of(heldKeys_.begin(), heldKeys_.end(), [dir](Key k) { return KeyDirection(k) == dir; }))
            sum += dir;
    return sum;
}

void Joystick::UpdateMoving() {
    // Held keys count even when they cancel out, so A and D together keep a movement going at
    // strength 0.
    const bool now = pressMoved_ || !heldKeys_.empty();
    if (now == moving_) return;
    // State and counter change before `Fire`, so handlers already see the new values.
    moving_ = now;
    if (now) {
        ++starts_;
        onMoveStart.Fire();
    } else {
        ++ends_;
        onMoveEnd.Fire();
    }
}

glm::vec3 Joystick::Direction() const {
    const glm::vec2 screen = pressMoved_ ? DragVector() : KeyVector();
    // Zero strength covers a zero vector, which `normalize` cannot take. W and D give (0.71,
    // -0.71) on screen, hence (0.71, 0, 0.71) on the ground.
    if (Strength() <= 0.0f) return glm::vec3(0.0f);
    const glm::vec2 unit = glm::normalize(screen);
    return {unit.x, 0.0f, -unit.y};
}

float Joystick::Strength() const {
    if (pressMoved_) {
        const float distance = glm::length(DragVector());
        if (distance <= settings_.deadZoneDp * pixelsPerDp_) return 0.0f;
        // The dead zone is not subtracted: with a 64 dp radius, strength jumps from 0 to just over
        // 0.125 at 8 dp, and 32 dp gives 0.5.
        return std::min(distance / (settings_.radiusDp * pixelsPerDp_), 1.0f);
    }
    return KeyVector() == glm::vec2(0.0f) ? 0.0f : 1.0f;
}

JoystickView Joystick::View() const {
    JoystickView view;
    if (!pressed_) return view;
    view.visible = true;
    view.base = dragStart_;
    view.baseRadius = settings_.radiusDp * pixelsPerDp_;
    view.knobRadius = view.baseRadius * kKnobShare;
    const glm::vec2 drag = DragVector();
    const float distance = glm::length(drag);
    // Past the rim the drag is shortened to the radius: 128 pixels on a 64 pixel base is scaled by
    // 0.5.
    view.knob = distance > view.baseRadius ? dragStart_ + drag * (view.baseRadius / distance) : dragNow_;
    return view;
}

}  // namespace engine
