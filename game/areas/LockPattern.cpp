/*
 * Small stateless helpers that give lock owners the same keys, looks, payment steps and price
 * labels.
 */
#include "game/areas/LockPattern.h"

#include "engine/core/SceneObject.h"
#include "game/areas/Block.h"
#include "game/core/SaveKeys.h"
#include "game/screens/UiManager.h"

namespace game {

Block* OwningBlock(const engine::SceneObject& object) { return object.GetComponentInParent<Block>(); }

std::string StationKeyOf(const engine::SceneObject& station) {
    const Block* block = OwningBlock(station);
    // Uses the area's object name, not its dataKey, so the result does not depend on whether
    // Block::OnCreate has already run.
    return save::StationKey(block ? block->Object().Name() : std::string(), station.Name());
}

void ShowUnlockedLook(engine::SceneObject* lockObj, engine::SceneObject* holderObj, engine::SceneObject* content) {
    if (lockObj) lockObj->SetActive(false);
    if (holderObj) holderObj->SetActive(false);
    if (content) content->SetActive(true);
}

int32_t PaymentStepAt(int32_t price, int32_t largeStep) {
    // Both bounds are exclusive: 1001 gives largeStep, 1000 gives 5 and 100 gives 1.
    if (price > 1000) return largeStep;
    return price > 100 ? 5 : 1;
}

std::string PriceText(int32_t price, bool withCurrency) {
    std::string text = withCurrency ? "$" : "";
    return text + UiManager::FormatNumber(price);
}

}  // namespace game
