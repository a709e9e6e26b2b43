/*
 * Carries a lock from scene start through payments to its unlocked state, with each payment
 * lowering the price in memory, then in the store under `dataKey`, then on the label.
 */
#include "game/areas/ObjectLock.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/WorldLabel.h"
#include "game/areas/LockPattern.h"
#include "game/core/SaveKeys.h"
#include "game/effects/SoundHapticManager.h"

namespace game {

void ObjectLock::RegisterFields(engine::Fields<ObjectLock>& f) {
    f.Add("lockObj", &ObjectLock::lockObj);
    f.Required("holderObj", &ObjectLock::holderObj);
    f.Add("blockObj", &ObjectLock::blockObj);
    f.Add("unlockPrice", &ObjectLock::unlockPrice);
    f.Add("unlockText", &ObjectLock::unlockText);
}

void ObjectLock::OnCreate() { dataKey = StationKeyOf(Object()); }

void ObjectLock::OnStart() {
    engine::KeyValueStore& store = GetScene().Store();
    if (save::RestoreUnlocked(store, dataKey)) {
        ShowUnlockedLook(lockObj.Get(), holderObj.Get(), blockObj.Get());
        return;
    }
    if (unlockPrice <= 0) return;
    // Must be saved before the stored remainder replaces the price: with 500 in the scene and 200
    // stored, FullPrice() stays 500 while RemainingPrice() gives 200.
    fullPrice_ = unlockPrice;
    // Read even without a label: a partly paid lock must not ask for its full price again.
    unlockPrice = save::ReadRemainPrice(store, dataKey, unlockPrice);
    ShowPrice();
}

// Answers from the objects' own active switches, not the store, so a restored lock reads as
// unlocked only after OnStart.
bool ObjectLock::IsUnlock() const {
    if (lockObj) return !lockObj->ActiveSelf();
    if (blockObj) return blockObj->ActiveSelf();
    return false;
}

void ObjectLock::Unlock() {
    ShowUnlockedLook(lockObj.Get(), holderObj.Get(), blockObj.Get());
    save::WriteUnlocked(GetScene().Store(), dataKey);
    RequestVibration(GetScene());
    onUnlock.Fire();
}

// Follows the remaining price, so steps shrink as it falls: 100 at 1200, 5 at 1000, 1 at 100.
int32_t ObjectLock::PaymentStep() const { return PaymentStepAt(unlockPrice, 100); }

// Reaching 0 does not unlock by itself; Unlock() is a separate call.
void ObjectLock::TakePayment(int32_t paid) {
    unlockPrice -= paid;
    save::WriteRemainPrice(GetScene().Store(), dataKey, unlockPrice);
    ShowPrice();
}

void ObjectLock::ShowPrice() {
    if (unlockText) unlockText->SetText(PriceText(unlockPrice, true));
}

}  // namespace game
