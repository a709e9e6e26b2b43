/*
 * Collects the mesh renderers beneath one object at start, for drawing as a single mesh, and fits
 * a bounding sphere around them. Group and parts point at each other until destruction unlinks
 * them. Disabling keeps those links, but DrawsMerged then answers false for each part.
 */
#include "engine/render/MeshGroup.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// Limbs swing and bodies bob within this share of the figure's size.
constexpr float kPoseMargin = 1.2f;

}  // namespace

void MeshGroup::RegisterFields(Fields<MeshGroup>&) {}

bool MeshGroup::DrawsMerged(const MeshRenderer& r) {
    if (!r.Group() || !r.Group()->IsActiveAndEnabled()) return false;
    // Tests the shading in effect, so a part given a shared water material after gathering drops
    // out too.
    if (r.GetShading() == Shading::Water || r.LookUpTexture("_MainTex")) return false;
    return r.DrawColor().a >= 0.999f;
}

void MeshGroup::OnStart() { Gather(); }

void MeshGroup::OnEnable() { GetScene().GetSystem<RenderSystem>().Add(*this); }

void MeshGroup::OnDisable() {
    if (RenderSystem* system = GetScene().FindSystem<RenderSystem>()) system->Remove(*this);
}

void MeshGroup::OnDestroy() { Release(); }

void MeshGroup::Gather() {
    // Must come first: parts still linked to this group would be skipped by the Group() test
    // below.
    Release();
    const SceneObject& root = Object();
    const glm::mat4 toRoot = root.WorldToLocal();
    glm::vec3 low(1e30f), high(-1e30f);
    std::vector<std::pair<glm::vec3, float>> spheres;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        if (r->Group() || r->shading == Shading::Water) continue;
        if (r->Object().GetComponentInParent<MeshGroup>() != this) continue;  // a nested group's
        r->SetGroup(this);
        parts_.emplace_back(r);
        const SceneObject& o = r->Object();
        const glm::vec3 center = glm::vec3(toRoot * glm::vec4(o.TransformPoint(r->center), 1.0f));
        // Half the box diagonal in root units: size (1, 2, 2) at equal scales gives 1.5.
        const float radius = 0.5f * glm::length(r->size * o.LossyScale() / root.LossyScale());
        spheres.emplace_back(center, radius);
        low = glm::min(low, center - radius);
        high = glm::max(high, center + radius);
    }
    if (spheres.empty()) return;
    boundsCenter_ = 0.5f * (low + high);
    boundsRadius_ = 0.0f;
    // Spheres of radius 1 at x = 0 and x = 4 give centre 2 and radius 3, then 3.6 with the margin.
    for (const auto& [center, radius] : spheres)
        boundsRadius_ = std::max(boundsRadius_, glm::length(center - boundsCenter_) + radius);
    boundsRadius_ *= kPoseMargin;
}

void MeshGroup::Release() {
    // Destroyed parts are passed over, and a link to another group is left alone.
    for (const Ref<MeshRenderer>& part : parts_)
        if (MeshRenderer* r = part.Get(); r && r->Group() == this) r->SetGroup(nullptr);
    parts_.clear();
}

}  // namespace engine
