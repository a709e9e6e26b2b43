/*
 * Runs the hire panel for one area at a time: it shows the staff count and next price, takes
 * payment and asks the area for another worker. Showing the panel copies the area's staff count
 * into `officeWorkerNum`, and the displayed price, the room check and the charge all work from
 * that copy. `block` therefore has to be set before `Show`, and each successful hire reloads the
 * copy.
 */
#include "game/screens/UiWorker.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/core/Names.h"
#include "game/screens/Purchase.h"
#include "game/screens/UiManager.h"

namespace game {

namespace {

void SetShown(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// A label sits inside its row, so hiding the parent hides the whole row; a null result is ignored
// by `SetShown`.
engine::SceneObject* ParentOf(const engine::Label* label) { return label ? label->Object().Parent() : nullptr; }

}  // namespace

void UiWorker::RegisterFields(engine::Fields<UiWorker>& f) {
    f.Required("textOfficeWorkerPrice", &UiWorker::textOfficeWorkerPrice);
    f.Required("textMaxOfficeWorker", &UiWorker::textMaxOfficeWorker);
    f.Required("textNumberOfficeWorker", &UiWorker::textNumberOfficeWorker);
    f.Required("thumbRoot", &UiWorker::thumbRoot);
    f.Required("btnUpgrade", &UiWorker::btnUpgrade);
    f.Required("hireButton", &UiWorker::hireButton);
    f.Add("closeButton", &UiWorker::closeButton);
    f.Required("upgradePanel", &UiWorker::upgradePanel);
    f.Add("upgradeCloseButton", &UiWorker::upgradeCloseButton);
    f.Add("fewPlacesPrice", &UiWorker::fewPlacesPrice);
    f.Add("manyPlacesPrice", &UiWorker::manyPlacesPrice);
}

int32_t UiWorker::MaxWorkers() const { return block ? block->maxWorkers : 0; }

// With the default prices, 2 places give 2000 and 3 places give 500. No area counts as 0 places,
// and a negative scene value becomes 0.
int32_t UiWorker::BasePrice(int32_t maxWorkers) const {
    return std::max(0, maxWorkers < kFewPlaces ? fewPlacesPrice : manyPlacesPrice);
}

int32_t UiWorker::GetPrice() const { return BasePrice(MaxWorkers()); }

// Each hire beyond the area's initial staff adds one base price: base 500, `initWorkers` 1 and 3
// hired give 500 x (3 - 1 + 1) = 1500. The product is formed in 64 bits and clamped, so a large
// base cannot overflow.
int32_t UiWorker::PriceAt(const Block* area, int32_t hired) const {
    const int64_t base = BasePrice(area ? area->maxWorkers : 0);
    const int64_t price = base * (int64_t{hired} - (area ? area->initWorkers : 0) + 1);
    return static_cast<int32_t>(std::clamp<int64_t>(price, INT32_MIN, INT32_MAX));
}

int32_t UiWorker::NextHirePrice() const { return PriceAt(block.Get(), officeWorkerNum); }

// Reads the area's current count instead of the panel's copy, so it works for an area the panel is
// not showing.
int32_t UiWorker::PriceIn(const Block& area) const { return PriceAt(&area, area.GetOfficeWorkerNum()); }

void UiWorker::LoadOfficeWorkerUI() {
    const Block* area = block.Get();
    if (!area) return;
    const std::string& name = area->Object().Name();
    SetShown(btnUpgrade.Get(), name != areas::kImmigration);
    ShowPicture(name);
    officeWorkerNum = area->GetOfficeWorkerNum();
    const bool room = officeWorkerNum < area->maxWorkers;
    textMaxOfficeWorker->Object().SetActive(!room);
    SetShown(ParentOf(textOfficeWorkerPrice.Get()), room);
    textNumberOfficeWorker->text = std::to_string(officeWorkerNum);
    SetShown(ParentOf(textNumberOfficeWorker.Get()), true);
    textOfficeWorkerPrice->text = UiManager::FormatNumber(NextHirePrice());
}

void UiWorker::ShowPicture(std::string_view areaName) {
    engine::SceneObject* root = thumbRoot.Get();
    // Names must match exactly; an area without a picture of its own leaves them all hidden.
    for (size_t i = 0; i < root->ChildCount(); ++i) root->Child(i)->SetActive(root->Child(i)->Name() == areaName);
}

void UiWorker::AddOfficeWorker() {
    Block* area = block.Get();
    if (!area || officeWorkerNum >= area->maxWorkers) return;
    // The hire is handed over as a callback, and a false result closes the panel without a reload.
    if (!PayFromWallet(GetScene(), NextHirePrice(), [area] { area->AddOfficeWorker(); })) {
        Close();
        return;
    }
    LoadOfficeWorkerUI();
}

void UiWorker::Show() {
    SetShown(upgradePanel.Get(), false);
    Object().SetActive(true);
    LoadOfficeWorkerUI();
}

void UiWorker::Close() { Object().SetActive(false); }

void UiWorker::OpenUpgrades() {
    Close();
    upgradePanel->SetActive(true);
}

void UiWorker::CloseUpgrades() { SetShown(upgradePanel.Get(), false); }

void UiWorker::OnStart() {
    // Must be saved before `OnFrame` first passes it on as the button's normal colour.
    hireFace_ = hireButton->color;
    hireButton->onClick.Subscribe(*this, &UiWorker::AddOfficeWorker);
    if (closeButton) closeButton->onClick.Subscribe(*this, &UiWorker::Close);
    if (upgradeCloseButton) upgradeCloseButton->onClick.Subscribe(*this, &UiWorker::CloseUpgrades);
    if (engine::Button* upgrade = btnUpgrade->GetComponent<engine::Button>())
        upgrade->onClick.Subscribe(*this, &UiWorker::OpenUpgrades);
}

// Checked each frame because the wallet can change while the panel is open.
void UiWorker::OnFrame() {
    ShowAffordable(*hireButton, hireFace_, CanAfford(GetScene(), NextHirePrice()));
}

}  // namespace game
