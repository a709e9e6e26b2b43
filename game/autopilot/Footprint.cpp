/*
 * Projects a volume onto the floor as a circle or a turned rectangle and measures how far a floor
 * point lies from it. The radius and half extents also tell the shapes apart when the distance is
 * taken.
 */
#include "game/autopilot/Footprint.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/Volume.h"

namespace game::autopilot {

Footprint Footprint::Of(const engine::SceneObject& volume) {
    Footprint f;
    const auto* v = volume.GetComponent<engine::Volume>();
    if (!v) return f;
    const engine::VolumeShape shape = v->Shape();
    const glm::vec3 c = volume.TransformPoint(shape.center);
    f.center = {c.x, c.z};
    const glm::vec3 s = volume.LossyScale();
    if (shape.kind == engine::VolumeKind::Box) {
        const glm::vec3 x = volume.TransformDirection({1.0f, 0.0f, 0.0f});
        const glm::vec2 flat(x.x, x.z);
        // A box whose X axis points straight up has no direction on the floor, and normalizing a
        // zero vector would give NaN.
        f.axis = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec2(1.0f, 0.0f);
        f.half = glm::vec2(shape.size.x * s.x, shape.size.z * s.z) * 0.5f;
    } else {
        f.radius = shape.radius * std::max(s.x, s.z);
    }
    return f;
}

float Footprint::Distance(glm::vec2 p) const {
    const glm::vec2 d = p - center;
    if (radius > 0.0f || half == glm::vec2(0.0f)) return std::max(0.0f, glm::length(d) - radius);
    const glm::vec2 local(glm::dot(d, axis), glm::dot(d, glm::vec2(-axis.y, axis.x)));
    // With half (2, 1), a local point (5, 5) leaves (3, 4), so the distance is 5; inside, both
    // parts clamp to 0.
    const glm::vec2 outside = glm::max(glm::abs(local) - half, glm::vec2(0.0f));
    return glm::length(outside);
}

}  // namespace game::autopilot
