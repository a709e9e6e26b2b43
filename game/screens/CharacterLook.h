#pragma once

#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {
class SceneObject;
}

namespace game {

/// The colours of one character of the shop, on its entry. Painting finds the
/// parts of a figure by name among an object's descendants, 3D renderers and
/// screen panels alike, so the same look dresses the player and the previews.
class CharacterLook final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CharacterLook";
    /// Scene fields: bodyColor, legColor, capColor, shoeColor.
    static void RegisterFields(engine::Fields<CharacterLook>& f);

    engine::Color bodyColor{0.25f, 0.49f, 1.0f, 1.0f};   ///< shirt and sleeves: "Body", "ArmL", "ArmR"
    engine::Color legColor{0.18f, 0.21f, 0.35f, 1.0f};   ///< trousers: "LegL", "LegR"
    engine::Color capColor{1.0f, 0.35f, 0.31f, 1.0f};    ///< cap: "Cap", "Brim"
    engine::Color shoeColor{1.0f, 1.0f, 1.0f, 1.0f};     ///< shoes: "ShoeL", "ShoeR"

    /// Paints shirt, sleeves, trousers and cap below `root`.
    void PaintOutfit(engine::SceneObject& root) const;
    /// Paints the shoes below `root`.
    void PaintShoes(engine::SceneObject& root) const;
};

}  // namespace game
