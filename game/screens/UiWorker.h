#pragma once

#include <cstdint>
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

/// The hire panel: the picture of the area whose hire pad the player walked
/// into, its staff count, the price of the next hire or the max label, and the
/// button to the shared upgrade rows. Hiring pays from the player's wallet and
/// asks the area to switch on its next staff member.
class UiWorker final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "UiWorker";
    /// Scene fields: the labels, rows and buttons below (block is set at run time).
    static void RegisterFields(engine::Fields<UiWorker>& f);

    /// Base price of a hire in an area with fewer than this many staff places.
    static constexpr int32_t kFewPlaces = 3;
    /// Base price of a hire where staff places are few, unless the scene sets `fewPlacesPrice`.
    static constexpr int32_t kFewPlacesPrice = 2000;
    /// Base price of a hire elsewhere, unless the scene sets `manyPlacesPrice`.
    static constexpr int32_t kManyPlacesPrice = 500;

    engine::Ref<Block> block;                           ///< the area shown; set by the player's hire pad
    engine::Ref<engine::Label> textOfficeWorkerPrice;   ///< next hire's price; its parent is the price row
    engine::Ref<engine::Label> textMaxOfficeWorker;     ///< shown once no more staff can be hired
    engine::Ref<engine::Label> textNumberOfficeWorker;  ///< staff hired; its parent is the count row
    engine::Ref<engine::SceneObject> thumbRoot;         ///< one picture per area, each named as its area
    engine::Ref<engine::SceneObject> btnUpgrade;        ///< opens the upgrade panel; hidden for "Immigration"
    engine::Ref<engine::Button> hireButton;             ///< hires the next staff member
    engine::Ref<engine::Button> closeButton;            ///< optional; hides the panel
    engine::Ref<engine::SceneObject> upgradePanel;      ///< the shared upgrade rows' panel, hidden in the scene
    engine::Ref<engine::Button> upgradeCloseButton;     ///< optional; hides the upgrade panel
    int32_t fewPlacesPrice = kFewPlacesPrice;           ///< base hire price where `maxWorkers` is below 3 [Limit: >= 0]
    int32_t manyPlacesPrice = kManyPlacesPrice;         ///< base hire price elsewhere [Limit: >= 0]

    /// Base price of one hire in the area shown: `fewPlacesPrice` with fewer than 3 staff places (`maxWorkers`), else `manyPlacesPrice`.
    int32_t GetPrice() const;
    /// Price of the next hire: base x (hired - initWorkers + 1).
    int32_t NextHirePrice() const;
    /// Price the next hire in `area` will ask, as the panel shows it once opened there.
    int32_t PriceIn(const Block& area) const;
    /// Reads the area's staff count and sets the picture, rows and labels.
    void LoadOfficeWorkerUI();
    /// Hires one more if there is room and cash; with too little cash hides the panel.
    void AddOfficeWorker();
    /// Shows the panel for `block` (the upgrade panel closes), refreshed.
    void Show();
    /// Hides the panel.
    void Close();
    /// Hides this panel and shows the upgrade rows for its area.
    void OpenUpgrades();
    /// Hides the upgrade panel.
    void CloseUpgrades();

    /// Listens to the buttons; keeps the hire button's authored colour.
    void OnStart() override;
    /// Greys the hire button while the wallet cannot cover the price.
    void OnFrame() override;

private:
    void ShowPicture(std::string_view areaName);
    int32_t MaxWorkers() const;
    int32_t BasePrice(int32_t maxWorkers) const;
    int32_t PriceAt(const Block* area, int32_t hired) const;

    int32_t officeWorkerNum = 0;
    engine::Color hireFace_{0.30f, 0.76f, 0.35f, 1.0f};
};

}  // namespace game
