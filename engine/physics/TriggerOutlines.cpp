/*
 * Flattens trigger volumes to polygons on the world XZ plane. The scene's roots are searched for
 * volumes, bodies and inactive ones are dropped, and each remaining shape goes through its
 * object's transform to one of two helpers, with world Z stored as the 2D y.
 */
#include "engine/physics/TriggerOutlines.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/Volume.h"

namespace engine {

namespace {

constexpr int kCirclePoints = 16;

std::vector<glm::vec2> BoxOutline(const SceneObject& o, const VolumeShape& shape) {
    std::vector<glm::vec2> outline;
    const glm::vec3 h = shape.size * 0.5f;
    // The corners run round the rectangle; swapping two neighbours would make the outline cross
    // itself.
    for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        // Local Y stays at the centre's height, so a tilted box gives its projected middle slice,
        // not its full silhouette.
        const glm::vec3 p = o.TransformPoint(shape.center + glm::vec3(corner.x * h.x, 0, corner.y * h.z));
        outline.emplace_back(p.x, p.z);
    }
    return outline;
}

std::vector<glm::vec2> CircleOutline(const SceneObject& o, const VolumeShape& shape) {
    std::vector<glm::vec2> outline;
    const glm::vec3 c = o.TransformPoint(shape.center);
    const glm::vec3 s = o.LossyScale();
    // The absolute value keeps a mirrored object's radius positive: radius 0.5 with X scale 2 and
    // Z scale -3 gives 1.5.
    const float radius = shape.radius * std::max(std::abs(s.x), std::abs(s.z));
    for (int i = 0; i < kCirclePoints; ++i) {
        const float a = float(i) * 6.2831853f / float(kCirclePoints);
        outline.emplace_back(c.x + radius * std::cos(a), c.z + radius * std::sin(a));
    }
    return outline;
}

}  // namespace

std::vector<std::vector<glm::vec2>> TriggerOutlines(const Scene& scene) {
    std::vector<std::vector<glm::vec2>> outlines;
    for (size_t r = 0; r < scene.RootCount(); ++r)
        for (const Volume* volume : scene.Root(r)->GetComponentsInChildren<Volume>()) {
            if (!volume->isTrigger || !volume->IsActiveAndEnabled()) continue;
            const VolumeShape shape = volume->Shape();
            outlines.push_back(shape.kind == VolumeKind::Box ? BoxOutline(volume->Object(), shape)
                                                              : CircleOutline(volume->Object(), shape));
        }
    return outlines;
}

}  // namespace engine
