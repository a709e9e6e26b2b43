/*
 * Displays one upgrade of the current area and raises it, for cash or for a rewarded video. On
 * each refresh the row follows the UI manager to the hire panel, takes its area and copies that
 * area's level; prices, guards and button states then work from the copy. Any change of level must
 * therefore be followed by another refresh. The video path hands this row to the ad manager and
 * ends in the free upgrade.
 */
#include "game/screens/UiUpgrade.h"

#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/effects/AdManager.h"
#include "game/screens/Purchase.h"
#include "game/screens/UiManager.h"
#include "game/screens/UiWorker.h"

namespace game {

namespace {

void SetShown(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

engine::Button* ButtonOn(engine::SceneObject* object) { return object ? object->GetComponent<engine::Button>() : nullptr; }

// "1.5x", "2x": one decimal at most, none when it is zero.
std::string Multiplier(float value) {
    char text[16];
    // Adding 0.5 before the cast rounds to the nearest tenth: 1.6 becomes 16.5, is cut to 16 and
    // prints "1.6x", while 2.0 becomes 20 and prints "2x".
    const int tenths = static_cast<int>(value * 10.0f + 0.5f);
    if (tenths % 10 == 0)
        std::snprintf(text, sizeof text, "%dx", tenths / 10);
    else
        std::snprintf(text, sizeof text, "%d.%dx", tenths / 10, tenths % 10);
    return text;
}

}  // namespace

void UiUpgrade::RegisterFields(engine::Fields<UiUpgrade>& f) {
    f.Required("textPrice", &UiUpgrade::textPrice);
    f.Required("textValue", &UiUpgrade::textValue);
    f.Required("maxObj", &UiUpgrade::maxObj);
    f.Required("btnBuyObj", &UiUpgrade::btnBuyObj);
    f.Required("btnFreeObj", &UiUpgrade::btnFreeObj);
}

// Levels of 1 and below share the first price, so an area reporting 0 is still charged for its
// first step.
int32_t UiUpgrade::PriceAt(int32_t level) {
    if (level <= 1) return kFirstStepPrice;
    if (level == 2) return 1000;
    if (level == 3) return 5000;
    return 0;
}

std::string UiUpgrade::ValueLabelAt(std::string_view key, int32_t level) {
    // Levels 3 and 4 both show the top multiplier: 3 + 1 is 4, and 4 + 1 is clamped back to 4. The
    // lower bound makes level 0 read like level 1.
    const int32_t shown = std::clamp(level + 1, 2, kTopLevel);
    return Multiplier(Block::UpgradeValueAt(key, shown));
}

const std::string& UiUpgrade::Key() const { return Object().Name(); }

void UiUpgrade::LoadUI() {
    const UiManager* ui = UiManager::In(GetScene());
    const UiWorker* hirePanel = ui ? ui->uiHireManager.Get() : nullptr;
    block = hirePanel ? hirePanel->block : engine::Ref<Block>();
    const Block* area = block.Get();
    // Without an area the labels keep their last text, but `block` is already null, so both
    // upgrade methods refuse to act.
    if (!area) return;
    upgradeLevel = area->GetUpgradeLevel(Key());
    const bool top = upgradeLevel >= kTopLevel;
    textValue->text = ValueLabelAt(Key(), upgradeLevel);
    if (!top) textPrice->text = UiManager::FormatNumber(PriceAt(upgradeLevel));
    SetShown(btnBuyObj.Get(), !top);
    SetShown(btnFreeObj.Get(), upgradeLevel <= 1);
    SetShown(maxObj.Get(), top);
}

void UiUpgrade::Upgrade() {
    Block* area = block.Get();
    if (!area || upgradeLevel > kTopLevel - 1) return;
    // The level increase is passed to the payment as a callback, and a false result hides the
    // whole panel. At level 2 the price is 1000; after the step to 3 the refresh shows the next
    // price as "5K".
    if (!PayFromWallet(GetScene(), PriceAt(upgradeLevel), [&] { area->IncreaseUpgradeLevel(Key()); })) {
        SetShown(UpgradePanel(), false);
        return;
    }
    LoadUI();
}

void UiUpgrade::GetFree() {
    AdManager* ads = AdManager::In(GetScene());
    if (!ads) return;
    // The row must be registered before the video is requested, so the ad manager knows which row
    // to reward.
    ads->uiUpgrade = this;
    ads->ShowRewardVideo();
}

void UiUpgrade::UpgradeFree() {
    engine::Log::Info(Key());
    Block* area = block.Get();
    // Checked again here because the video takes time and the level may have reached the top since
    // GetFree.
    if (!area || upgradeLevel > kTopLevel - 1) return;
    area->IncreaseUpgradeLevel(Key());
    LoadUI();
}

// The panel is the row's grandparent in the scene tree; moving rows to another depth changes what
// Upgrade hides.
engine::SceneObject* UiUpgrade::UpgradePanel() const {
    engine::SceneObject* parent = Object().Parent();
    return parent ? parent->Parent() : nullptr;
}

void UiUpgrade::OnEnable() { LoadUI(); }

void UiUpgrade::OnStart() {
    if (engine::Button* buy = ButtonOn(btnBuyObj.Get())) {
        // Stored before OnFrame starts recolouring the button, otherwise a tinted colour could be
        // kept as the normal one.
        buyFace_ = buy->color;
        buy->onClick.Subscribe(*this, &UiUpgrade::Upgrade);
    }
    if (engine::Button* free = ButtonOn(btnFreeObj.Get())) free->onClick.Subscribe(*this, &UiUpgrade::GetFree);
}

void UiUpgrade::OnFrame() {
    if (engine::Button* buy = ButtonOn(btnBuyObj.Get()))
        ShowAffordable(*buy, buyFace_, upgradeLevel >= kTopLevel || CanAfford(GetScene(), PriceAt(upgradeLevel)));
}

}  // namespace game
