#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {

class MeshRenderer;

/// Draws the shapes of this object and its descendants as one mesh, in one
/// draw call for every group of the same make-up (a crowd of figures costs a
/// few calls instead of a few per limb). Each part keeps its own object and
/// renderer: moving, recolouring or hiding a part shows as before, since the
/// part's matrix and colour are read every frame. A part drawn see-through or
/// with a texture at the moment is drawn on its own instead; so are water
/// surfaces and anything under a nested group. The parts are gathered when the
/// group starts (inactive ones too); renderers added later are drawn alone.
class MeshGroup : public Component {
public:
    static constexpr std::string_view kTypeName = "MeshGroup";
    static void RegisterFields(Fields<MeshGroup>& f);

    /// The gathered renderers, in part order; absent ones have been destroyed.
    const std::vector<Ref<MeshRenderer>>& Parts() const { return parts_; }
    /// A sphere around every part at rest, in this object's space [m].
    glm::vec3 BoundsCenter() const { return boundsCenter_; }
    float BoundsRadius() const { return boundsRadius_; }

    /// Whether `r`, a part, is drawn with its group now (as opposed to on its own).
    static bool DrawsMerged(const MeshRenderer& r);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Gather();
    void Release();

    std::vector<Ref<MeshRenderer>> parts_;
    glm::vec3 boundsCenter_{0.0f};
    float boundsRadius_ = 0.0f;
};

}  // namespace engine
