#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

class CharacterLook;

/// The character shop: lists the player characters, keeps which are unlocked,
/// unlocks a random locked one on request, and dresses the player in the one
/// chosen (stored, and worn again at the next start). Character 0 is always free.
///
/// Each entry of `characterButtons` carries a Button, an ItemButton with its
/// index, a CharacterLook, and optionally the children "Preview" (a figure the
/// look paints) and "Lock" (shown while locked).
class PlayerShop final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "PlayerShop";
    /// Scene fields: characterButtons, playerColor, shoeColor, Previewcam, shopPanel, openButton, closeButton, unlockButton.
    static void RegisterFields(engine::Fields<PlayerShop>& f);

    /// The shop published in `scene`; null when the scene has none.
    static PlayerShop* In(const engine::Scene& scene) { return scene.Published<PlayerShop>(); }

    /// The child of an entry painted with its look.
    static constexpr std::string_view kPreviewName = "Preview";
    /// The child of an entry shown while it is locked.
    static constexpr std::string_view kLockName = "Lock";

    std::vector<engine::Ref<engine::SceneObject>> characterButtons;  ///< required: one entry per character, index 0 first
    engine::Ref<engine::SceneObject> playerColor;   ///< required: the player's model: shirt, sleeves, trousers and cap
    engine::Ref<engine::SceneObject> shoeColor;     ///< required: the player's model: shoes
    engine::Ref<engine::SceneObject> Previewcam;    ///< the shop's large preview of the character worn
    engine::Ref<engine::SceneObject> shopPanel;     ///< optional; shown by `openButton`, hidden by `closeButton`
    engine::Ref<engine::Button> openButton;         ///< optional head-up display button
    engine::Ref<engine::Button> closeButton;        ///< optional
    engine::Ref<engine::Button> unlockButton;       ///< optional; calls UnlockRandom

    /// Makes entry i clickable when i is 0 or character i is stored unlocked (exactly 1).
    void CharactersAvailable();
    /// Unlocks one of the locked characters (stored 0), each with the same chance;
    /// logs "all items are unlocked" when there is none.
    void UnlockRandom();
    /// Whether character `index` may be worn: 0, or stored unlocked.
    bool IsAvailable(int32_t index) const;
    /// Dresses the player as character `index` and stores the choice; a locked or unknown index does nothing.
    void Wear(int32_t index);
    /// The character the player wears.
    int32_t Worn() const { return worn_; }
    /// Shows the shop with a fresh list.
    void Open();
    /// Hides the shop.
    void Close();

    /// Publishes the instance.
    void OnCreate() override;
    /// Paints the previews, lists the characters, dresses the player as stored, connects the buttons.
    void OnStart() override;
    /// Withdraws the instance.
    void OnDestroy() override;

private:
    CharacterLook* LookOf(int32_t index) const;
    void SetClickable(int32_t index, bool clickable);
    void Dress(int32_t index);
    void ConnectButtons();
    void PaintPreviews();

    int32_t worn_ = 0;
};

}  // namespace game
