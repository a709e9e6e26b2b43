#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Label;
class SceneObject;
}  // namespace engine

namespace game {

class Block;

/// One upgrade row of the upgrade panel; its scene-object name is its upgrade
/// key ("PlayerCapacity", "WorkingSpeed", "MiningSpeed"). The rows are shared by
/// every area and show the area whose hire panel opened last: the next level's
/// multiplier and price, a buy button, a free button (a rewarded video) and a
/// max marker at the top level.
class UiUpgrade final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "UiUpgrade";
    /// Scene fields: textPrice, textValue, maxObj, btnBuyObj, btnFreeObj.
    static void RegisterFields(engine::Fields<UiUpgrade>& f);

    /// The top level; nothing more can be bought there.
    static constexpr int32_t kTopLevel = 4;
    /// Price of the first step, level 1 to 2: on the label and charged alike.
    static constexpr int32_t kFirstStepPrice = 300;

    engine::Ref<Block> block;                  ///< the area shown; taken from the hire panel at every refresh
    engine::Ref<engine::Label> textPrice;      ///< price of the next level
    engine::Ref<engine::Label> textValue;      ///< multiplier of the next level ("1.5x")
    engine::Ref<engine::SceneObject> maxObj;   ///< the max marker
    engine::Ref<engine::SceneObject> btnBuyObj;   ///< buys the next level for cash
    engine::Ref<engine::SceneObject> btnFreeObj;  ///< gets the next level for a rewarded video

    /// The price of the level after `level`: 300, 1000, 5000; 0 at the top level.
    static int32_t PriceAt(int32_t level);
    /// The value label of row `key` at `level`: the next level's multiplier, the
    /// current one at the top ("1.5x", "2x", "2.5x"; "1.3x", "1.6x", "2x").
    static std::string ValueLabelAt(std::string_view key, int32_t level);

    /// Reads the level of the hire panel's area and sets the labels and buttons.
    void LoadUI();
    /// Buys the next level; with too little cash hides the upgrade panel.
    void Upgrade();
    /// Asks the ad manager for a rewarded video that grants this row's next level.
    void GetFree();
    /// Grants the next level without payment (a completed video).
    void UpgradeFree();
    /// The row's upgrade key: its scene-object name.
    const std::string& Key() const;

    /// Refreshes whenever the row is shown.
    void OnEnable() override;
    /// Listens to the buttons; keeps the buy button's authored colour.
    void OnStart() override;
    /// Greys the buy button while the wallet cannot cover the price.
    void OnFrame() override;

private:
    engine::SceneObject* UpgradePanel() const;

    int32_t upgradeLevel = 1;
    engine::Color buyFace_{0.30f, 0.76f, 0.35f, 1.0f};
};

}  // namespace game
