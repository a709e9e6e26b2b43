/*
 * Walks and turns an object by the joystick once per frame. `OnFrame` looks the joystick up anew,
 * replays the starts and ends it counted since the last frame as the mover's own events, and then
 * takes one step. The relay works from the joystick's counters rather than from its events, so
 * handlers here run on the game frame and before that frame's step.
 */
#include "engine/ui/JoystickMover.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"
#include "engine/platform/Devices.h"
#include "engine/ui/Joystick.h"

namespace engine {

namespace {

// Heading of a ground direction, degrees: 0 along +Z, +90 along +X.
float YawOf(glm::vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

// Brings an angle difference into -180..180 so that turns take the short way: from -170 to 170 the
// difference of 340 becomes -20.
float WrapDegrees(float degrees) { return std::remainder(degrees, 360.0f); }

}  // namespace

void JoystickMover::RegisterFields(Fields<JoystickMover>& f) {
    f.Add("speed", &JoystickMover::speed);
    f.Add("turnSpeed", &JoystickMover::turnSpeed);
}

void JoystickMover::OnFrame() {
    const Devices* devices = GetScene().FindSystem<Devices>();
    const Joystick* joystick = devices ? devices->joystick : nullptr;
    // `followed_` is only compared, never dereferenced. A change to or from null also goes through
    // `Follow`, which closes an open movement.
    if (joystick != followed_) Follow(joystick);
    // Cleared first, so a frame that takes no step reports zero velocity.
    velocity_ = glm::vec3(0.0f);
    if (!joystick) return;
    RelayMovement(*joystick);
    Step(*joystick, Time().deltaTime);
}

void JoystickMover::OnDisable() {
    velocity_ = glm::vec3(0.0f);
    // Forgetting the joystick makes the next `OnFrame` follow it afresh with new counts.
    Follow(nullptr);
}

void JoystickMover::Follow(const Joystick* joystick) {
    if (open_) {
        open_ = false;
        onMoveEnd.Fire();
    }
    // With 3 starts and 2 ends both counts begin at 2, so the next relay fires one start; with 3
    // and 3 nothing is replayed.
    followed_ = joystick;
    // A movement already under way when we start following counts as new.
    seenStarts_ = seenEnds_ = joystick ? joystick->EndCount() : 0;
}

void JoystickMover::RelayMovement(const Joystick& joystick) {
    // Starts and ends alternate on the joystick; replaying them in order keeps
    // pairs even when a whole movement fell between two frames.
    for (;;) {
        // `open_` decides which counter is looked at. Seen 4 and 4 against 5 and 5 fires a start,
        // then an end, then returns.
        if (!open_ && seenStarts_ < joystick.StartCount()) {
            ++seenStarts_;
            open_ = true;
            onMoveStart.Fire();
        } else if (open_ && seenEnds_ < joystick.EndCount()) {
            ++seenEnds_;
            open_ = false;
            onMoveEnd.Fire();
        } else {
            return;
        }
    }
}

void JoystickMover::Step(const Joystick& joystick, float seconds) {
    const float strength = joystick.Strength();
    // Also keeps the division by `seconds` below from dividing by zero.
    if (seconds <= 0.0f || strength <= 0.0f) return;
    const glm::vec3 direction = joystick.Direction();
    const glm::vec3 from = Object().Position();
    const glm::vec3 reached = StepOnSurface(from, from + direction * (speed * strength * seconds));
    Object().SetPosition(reached);
    // Measured from the position actually reached, so a blocked walker shows a lower velocity,
    // while the turn still follows the stick.
    velocity_ = (reached - from) / seconds;
    TurnTowards(direction, seconds);
}

glm::vec3 JoystickMover::StepOnSurface(glm::vec3 from, glm::vec3 to) {
    // An explicit rule wins over the scene's NavWorld.
    if (surfaceMove) return surfaceMove(from, to);
    if (NavWorld* nav = GetScene().FindSystem<NavWorld>()) return nav->MoveAlongSurface(from, to);
    return to;
}

void JoystickMover::TurnTowards(glm::vec3 direction, float seconds) {
    const float target = YawOf(direction);
    float yaw = target;
    if (turnSpeed > 0.0f) {
        const float current = YawOf(Object().Forward());
        const float maxTurn = turnSpeed * seconds;
        // At 720 degrees per second a 1/60 s frame turns by at most 12 degrees, and the clamp
        // stops it from overshooting the target.
        yaw = current + std::clamp(WrapDegrees(target - current), -maxTurn, maxTurn);
    }
    // The rotation is rebuilt from yaw alone, so any pitch or roll the object had is dropped.
    Object().SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace engine
