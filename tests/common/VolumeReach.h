#pragma once

// Where a walker on the navigation mesh stands to be inside a trigger volume:
// shared by the content check and the scripted player of the run tools.

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Volume.h"

namespace volume_reach {

/// Horizontal distance from world point `p` to the shape of volume `v` on object `o`; 0 inside.
inline float DistanceToVolume(const engine::SceneObject& o, const engine::Volume& v, glm::vec3 p) {
    const engine::VolumeShape shape = v.Shape();
    const glm::vec3 local = o.InverseTransformPoint(p);
    glm::vec3 nearest = shape.center;
    float radius = 0.0f;
    if (shape.kind == engine::VolumeKind::Box) {
        nearest = glm::clamp(local, shape.center - shape.size * 0.5f, shape.center + shape.size * 0.5f);
    } else {
        const glm::vec3 s = o.LossyScale();
        radius = shape.radius * std::max(s.x, s.z);
    }
    nearest.y = local.y;
    const glm::vec3 w = o.TransformPoint(nearest);
    return std::max(0.0f, glm::length(glm::vec2(w.x - p.x, w.z - p.z)) - radius);
}

/// How deep a body must reach into a volume for the physics to count it as inside [m].
inline constexpr float kOverlap = 0.08f;

/// Searches mesh points around the volume, centre first, for one where a body
/// centred there comes within `reach` of it and `accept` agrees (e.g.
/// reachability); true with the point in `out`. `anyOverlap` tells whether some
/// mesh point came within reach at all. A body of radius r overlaps a volume
/// safely with reach r - kOverlap.
inline bool EntryPoint(engine::NavWorld& nav, const engine::SceneObject& o, float reach,
                       const std::function<bool(glm::vec3)>& accept, glm::vec3* out, bool* anyOverlap = nullptr) {
    const auto* v = o.GetComponent<engine::Volume>();
    if (anyOverlap) *anyOverlap = false;
    if (!v) return false;
    const engine::VolumeShape shape = v->Shape();
    const glm::vec3 half = shape.kind == engine::VolumeKind::Box ? shape.size * 0.5f : glm::vec3(shape.radius);
    constexpr int kSteps = 6;
    for (int ring = 0; ring <= kSteps; ++ring)
        for (int i = -ring; i <= ring; ++i)
            for (int j = -ring; j <= ring; ++j) {
                if (std::max(std::abs(i), std::abs(j)) != ring) continue;
                // Up to half as far again beyond the shape: the body reaches in from outside.
                const glm::vec3 local = shape.center + glm::vec3(half.x * static_cast<float>(i) / kSteps * 1.5f, 0.0f,
                                                                 half.z * static_cast<float>(j) / kSteps * 1.5f);
                glm::vec3 onMesh;
                if (!nav.NearestPoint(o.TransformPoint(local), &onMesh)) continue;
                if (DistanceToVolume(o, *v, onMesh) > reach) continue;
                if (anyOverlap) *anyOverlap = true;
                if (!accept || accept(onMesh)) {
                    *out = onMesh;
                    return true;
                }
            }
    return false;
}

}  // namespace volume_reach
