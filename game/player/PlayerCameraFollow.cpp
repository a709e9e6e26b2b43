#include "game/player/PlayerCameraFollow.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"

namespace game {

namespace {

constexpr float kTiny = 1e-6f;

// Any unit vector at right angles to the unit vector `v`.
glm::vec3 Perpendicular(glm::vec3 v) {
    const glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::cross(v, other));
}

}  // namespace

void PlayerCameraFollow::RegisterFields(engine::Fields<PlayerCameraFollow>& f) {
    f.Required("player", &PlayerCameraFollow::player);
    f.Add("Smooth", &PlayerCameraFollow::Smooth);
}

glm::vec3 PlayerCameraFollow::SlerpPoint(glm::vec3 from, glm::vec3 to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    if (fromLength < kTiny || toLength < kTiny) return from + (to - from) * t;
    const glm::vec3 a = from / fromLength;
    const glm::vec3 b = to / toLength;
    // atan2 keeps small angles exact, where acos of a dot near 1 would not: the
    // camera's last steps towards its target are all small.
    const glm::vec3 across = glm::cross(a, b);
    const float angle = std::atan2(glm::length(across), glm::dot(a, b));
    const float length = fromLength + (toLength - fromLength) * t;
    if (angle < kTiny) return a * length;
    const glm::vec3 axis = glm::length(across) < kTiny ? Perpendicular(a) : glm::normalize(across);
    return glm::angleAxis(angle * t, axis) * a * length;
}

void PlayerCameraFollow::OnStart() {
    _cameraoffset = Object().Position() - player->Position();
}

void PlayerCameraFollow::OnLateStep() {
    Pos = player->Position() + _cameraoffset;
    Object().SetPosition(SlerpPoint(Object().Position(), Pos, Smooth));
}

}  // namespace game
