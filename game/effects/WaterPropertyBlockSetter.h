#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/PropertyBlock.h"

namespace engine {
class MeshRenderer;
}

namespace game {

/// Gives the scene's water surfaces their look: one set of water values written
/// into a property block and applied to a list of renderers, which draw with
/// them over their material's own (no material copies). Written once when
/// created, afterwards only on request.
class WaterPropertyBlockSetter final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "WaterPropertyBlockSetter";
    /// Scene fields: waterRenderers, waterColor, waterTex, waterTile, textureVisibility, distortionTex,
    /// distortionTile, waterHeight, waterDeep, waterDepthParam, waterMinAlpha, borderColor, borderWidth, moveDirection.
    static void RegisterFields(engine::Fields<WaterPropertyBlockSetter>& f);

    /// The flow direction in the horizontal plane; writing it shows only after `SetProperty`.
    glm::vec2 MoveDirection() const { return moveDirection; }
    void MoveDirection(glm::vec2 direction) { moveDirection = direction; }
    /// The block last built.
    const engine::PropertyBlock& MaterialPropertyBlock() const { return materialPropertyBlock; }

    /// Refills the current block from the fields and applies it to every renderer.
    void SetProperty();
    /// Stores `color` as the water colour, builds a new block and applies it to every renderer.
    void SetColor(engine::Color color);

    /// Builds, fills and applies the first block.
    void OnCreate() override;
    /// Builds and fills a fresh block, applied at the next `SetProperty`.
    void OnEnable() override;

private:
    void SetUpPropertyBlock(engine::PropertyBlock& block) const;
    void Apply() const;

    std::vector<engine::Ref<engine::MeshRenderer>> waterRenderers;
    engine::Color waterColor{0.27f, 0.76f, 0.94f, 0.85f};
    std::string waterTex;          // texture path; "" leaves the material's
    glm::vec2 waterTile{1.0f};
    float textureVisibility = 1.0f;
    std::string distortionTex;     // texture path; "" leaves the material's
    glm::vec2 distortionTile{1.0f};
    float waterHeight = 0.03f;
    float waterDeep = 1.0f;
    float waterDepthParam = 1.0f;
    float waterMinAlpha = 1.0f;
    engine::Color borderColor{1.0f, 1.0f, 1.0f, 0.85f};
    float borderWidth = 0.15f;
    glm::vec2 moveDirection{0.0f};
    engine::PropertyBlock materialPropertyBlock;
};

}  // namespace game
