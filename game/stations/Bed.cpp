#include "game/stations/Bed.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/WorldLabel.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/core/SaveKeys.h"

namespace game {

void Bed::RegisterFields(engine::Fields<Bed>& f) {
    f.Add("bedType", &Bed::bedType);
    f.Add("holder", &Bed::holder);
    f.Add("bed", &Bed::bed);
    f.Add("unlockPrice", &Bed::unlockPrice);
    f.Add("unlockText", &Bed::unlockText);
}

void Bed::OnCreate() {
    block = OwningBlock(Object());
    dataKey = StationKeyOf(Object());
}

void Bed::OnStart() {
    engine::KeyValueStore& store = GetScene().Store();
    if (save::ReadUnlocked(store, dataKey)) {
        ShowUnlocked();
    } else {
        unlockPrice = save::ReadRemainPrice(store, dataKey, unlockPrice);
        ShowPrice();
        if (!bed || !bed->ActiveSelf()) return;  // still locked: not free
    }
    AddBedToWaitingBeds();
}

void Bed::AddBedToWaitingBeds() {
    if (block) ListAdd(block->waitingBeds, this);
}

void Bed::ShowUnlocked() { ShowUnlockedLook(nullptr, holder.Get(), bed.Get()); }

void Bed::ShowPrice() {
    if (unlockText) unlockText->SetText(PriceText(unlockPrice, true));
}

}  // namespace game
