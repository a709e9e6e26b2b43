/*
 * Answers questions about the scene by name and by place. The geometric part works on the ground
 * plane: DistanceToVolume measures how far a point lies from a volume's outline, and
 * EntryPointWithin uses it to judge points of the navigation mesh around that volume. EntryPoint
 * only turns a body radius into the reach that this search expects.
 */
#include "game/autopilot/Survey.h"

#include <algorithm>
#include <cstdlib>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/nav/NavWorld.h"
#include "engine/physics/Volume.h"

namespace game::autopilot {

// Searches depth first, testing a parent before its children, so a match deep under the first
// child wins over the second child itself.
engine::SceneObject* Survey::FindBelow(engine::SceneObject* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->Name() == name) return root;
    for (size_t i = 0; i < root->ChildCount(); ++i)
        if (engine::SceneObject* found = FindBelow(root->Child(i), name)) return found;
    return nullptr;
}

std::vector<engine::SceneObject*> Survey::Volumes(const engine::Scene& scene, std::string_view name) {
    std::vector<engine::SceneObject*> out;
    for (engine::Volume* v : All<engine::Volume>(scene))
        if (v->isTrigger && v->Object().Name() == name) out.push_back(&v->Object());
    return out;
}

float Survey::DistanceToVolume(const engine::SceneObject& o, glm::vec3 p) {
    const auto* v = o.GetComponent<engine::Volume>();
    if (!v) return -1.0f;
    const engine::VolumeShape shape = v->Shape();
    const glm::vec3 local = o.InverseTransformPoint(p);
    glm::vec3 nearest = shape.center;
    float radius = 0.0f;
    if (shape.kind == engine::VolumeKind::Box) {
        // Clamping in the object's own space lets a turned or scaled box be handled as an upright
        // one; a point inside stays put and ends at distance 0.
        nearest = glm::clamp(local, shape.center - shape.size * 0.5f, shape.center + shape.size * 0.5f);
    } else {
        const glm::vec3 s = o.LossyScale();
        // The centre is transformed but the radius is not, so it is scaled here, by the larger
        // horizontal scale.
        radius = shape.radius * std::max(s.x, s.z);
    }
    // Taking the point's own height keeps a difference in height from adding to the distance.
    nearest.y = local.y;
    const glm::vec3 w = o.TransformPoint(nearest);
    return std::max(0.0f, glm::length(glm::vec2(w.x - p.x, w.z - p.z)) - radius);
}

bool Survey::EntryPoint(engine::NavWorld& nav, const engine::SceneObject& o, float bodyRadius, glm::vec3* out,
                        const std::function<bool(glm::vec3)>& accept) {
    // The extra 0.02 m keeps the body from resting right at the overlap limit: a radius of 0.3
    // gives a reach of 0.2. Bodies of 0.1 or less must have their centre inside the volume.
    return EntryPointWithin(nav, o, std::max(0.0f, bodyRadius - kOverlap - 0.02f), accept, out);
}

bool Survey::EntryPointWithin(engine::NavWorld& nav, const engine::SceneObject& o, float reach,
                              const std::function<bool(glm::vec3)>& accept, glm::vec3* out, bool* anyOverlap) {
    const auto* v = o.GetComponent<engine::Volume>();
    if (anyOverlap) *anyOverlap = false;
    if (!v) return false;
    const engine::VolumeShape shape = v->Shape();
    const glm::vec3 half = shape.kind == engine::VolumeKind::Box ? shape.size * 0.5f : glm::vec3(shape.radius);
    constexpr int kSteps = 6;
    // Rings of points around the centre, out to half as far again beyond the
    // shape: the body reaches in from outside where the volume's middle is blocked.
    for (int ring = 0; ring <= kSteps; ++ring)
        for (int i = -ring; i <= ring; ++i)
            for (int j = -ring; j <= ring; ++j) {
                // Only the border of each square is new; its inner points were tried by smaller
                // rings. This gives the centre-first order.
                if (std::max(std::abs(i), std::abs(j)) != ring) continue;
                const glm::vec3 local = shape.center + glm::vec3(half.x * static_cast<float>(i) / kSteps * 1.5f, 0.0f,
                                                                 half.z * static_cast<float>(j) / kSteps * 1.5f);
                glm::vec3 onMesh;
                if (!nav.NearestPoint(o.TransformPoint(local), &onMesh)) continue;
                // The mesh point is measured, not the sampled one, because snapping to the mesh
                // may have moved it far away.
                if (DistanceToVolume(o, onMesh) > reach) continue;
                // Set before accept is asked, so a caller can tell a volume out of reach from one
                // whose points were all refused. On failure out is left untouched.
                if (anyOverlap) *anyOverlap = true;
                if (accept && !accept(onMesh)) continue;
                *out = onMesh;
                return true;
            }
    return false;
}

}  // namespace game::autopilot
