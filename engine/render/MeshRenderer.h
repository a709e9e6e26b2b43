#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/PropertyBlock.h"

namespace engine {

/// Draws a procedural shape on its object with a material. The authored
/// `color`, `texture` and `shading` are the renderer's own material; a shared
/// material replaces them while set. Values looked up by name come from the
/// renderer's property block first, then the material's properties.
///
/// Names the lit shader reads: "_Color" (replaces the material colour),
/// "_MainTex" (texture), "_Tiling" (uv scale xy, offset zw), "_Emission"
/// (0 lit .. 1 unlit). Water reads the names listed with Shading::Water.
class MeshGroup;

class MeshRenderer : public Component {
public:
    static constexpr std::string_view kTypeName = "MeshRenderer";
    static void RegisterFields(Fields<MeshRenderer>& f);

    Primitive primitive = Primitive::Box;  ///< the shape
    glm::vec3 size{1.0f};                  ///< extent along local x, y, z [m]; a Plane uses x and z
    glm::vec3 center{0.0f};                ///< the shape's centre in the object's local space [m]
    float cornerRadius = 0.1f;             ///< RoundedBox edge radius [m] [Limit: 0 .. half the smallest side]
    int32_t segments = 0;                  ///< tessellation; 0 picks the shape's default [Limit: 0 .. 128]
    Shading shading = Shading::Lit;        ///< own material: shading
    Color color;                           ///< own material: colour; alpha below 1 draws see-through
    std::string texture;                   ///< own material: PNG path; "" for none
    std::vector<std::string> properties;   ///< authored property block, "name=value" lines, read at creation

    /// Sets the material colour: the shared material's while one is set, else the own one.
    void SetColor(Color value);
    /// The material colour (not the "_Color" override).
    Color GetColor() const;
    /// Uses `material` (shared with other renderers) instead of the own settings; null goes back.
    void SetSharedMaterial(std::shared_ptr<Material> material) { shared_ = std::move(material); }
    /// The shared material, or nullptr while the own settings are used.
    Material* SharedMaterial() const { return shared_.get(); }

    /// This renderer's property overrides; change them freely at run time.
    PropertyBlock& Properties() { return block_; }
    const PropertyBlock& Properties() const { return block_; }
    /// Replaces every override at once.
    void SetPropertyBlock(PropertyBlock block) { block_ = std::move(block); }

    /// The shading in effect (shared material's or own).
    Shading GetShading() const;
    /// The colour drawn: "_Color" from the block or material properties, else the material colour.
    Color DrawColor() const;
    /// A named colour, vector or float: the block's, else the material's.
    std::optional<glm::vec4> LookUpVector(std::string_view name) const;
    /// A named texture path ("_MainTex" falls back to the material texture), or nullptr.
    const std::string* LookUpTexture(std::string_view name) const;

    /// The group that draws this renderer with its siblings (set by MeshGroup), or nullptr.
    MeshGroup* Group() const { return group_; }
    void SetGroup(MeshGroup* group) { group_ = group; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> shared_;
    PropertyBlock block_;
    MeshGroup* group_ = nullptr;  // cleared by the group when it goes
};

}  // namespace engine
