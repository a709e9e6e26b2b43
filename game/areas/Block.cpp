/*
 * Keeps one area's state in two forms: values in the scene's key-value store under dataKey, and
 * in-memory lists of free, busy and waiting stations and visitors. OnCreate sets the key, which
 * OnStart needs to restore the lock, staff and stars. At run time stations change lists through
 * the Free, Reserve and Mark operations; a reserved bed or seat is in neither its free nor its
 * busy list until it is marked or freed. Upgrade levels and hires are read back from the store on
 * each use, not cached here.
 */
#include "game/areas/Block.h"

#include <cassert>
#include <charconv>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/WorldLabel.h"
#include "game/areas/LockPattern.h"
#include "game/core/Saturate.h"
#include "game/core/SaveKeys.h"
#include "game/stations/Bed.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/Police.h"
#include "game/stations/SittingTrigger.h"

namespace game {

namespace {

// A star image's threshold: its name as a decimal integer.
bool ParseStarName(const std::string& name, int32_t& threshold) {
    const char* end = name.data() + name.size();
    // from_chars accepts a numeric prefix, so "2b" yields 2 without an error. Requiring it to stop
    // at the end rejects such a name.
    const auto [stop, error] = std::from_chars(name.data(), end, threshold);
    return !name.empty() && error == std::errc() && stop == end;
}

}  // namespace

void Block::RegisterFields(engine::Fields<Block>& f) {
    f.Add("constraintVisibleObjs", &Block::constraintVisibleObjs);
    f.Add("cleanRoomTriger", &Block::cleanRoomTriger);
    f.Add("starCount", &Block::starCount);
    f.Add("starRoot", &Block::starRoot);
    f.Add("initWorkers", &Block::initWorkers);
    f.Add("maxWorkers", &Block::maxWorkers);
    f.Add("lockObj", &Block::lockObj);
    f.Add("holderObj", &Block::holderObj);
    f.Add("blockObj", &Block::blockObj);
    f.Add("unlockPrice", &Block::unlockPrice);
    f.Add("unlockText", &Block::unlockText);
    f.Add("objTargets", &Block::objTargets);
    f.Add("trashTargets", &Block::trashTargets);
    f.Add("officeWorkers", &Block::officeWorkers);
}

void Block::OnCreate() { dataKey = Object().Name(); }

void Block::OnStart() {
    engine::KeyValueStore& store = GetScene().Store();
    // The stored flag wins over the price. An area that is not unlocked and has a price of zero or
    // less keeps the look the scene gave it.
    if (save::RestoreUnlocked(store, dataKey)) {
        ShowUnlockedLook(lockObj.Get(), holderObj.Get(), blockObj.Get());
    } else if (unlockPrice > 0) {
        // The stored remaining price is read even without a label, so a partly
        // paid area never asks for its full price again.
        unlockPrice = save::ReadRemainPrice(store, dataKey, unlockPrice);
        if (unlockText) unlockText->SetText(PriceText(unlockPrice, false));
    }
    LoadWorkers();
    UpdateStars();
}

int32_t Block::GetOfficeWorkerNum() const { return save::ReadWorkers(GetScene().Store(), dataKey, initWorkers); }

void Block::AddOfficeWorker() {
    // The cap applies after the increment: with maxWorkers 3 and 3 already hired, min(3, 4) stores
    // 3 again.
    const int32_t hired = std::min(maxWorkers, SaturatingAdd(GetOfficeWorkerNum(), 1));
    save::WriteWorkers(GetScene().Store(), dataKey, hired);
    // Rereads the count just stored and activates the list from its start; staff already on are
    // simply set active again.
    LoadWorkers();
}

int32_t Block::GetUpgradeLevel(std::string_view key) const {
    return save::ReadUpgradeLevel(GetScene().Store(), dataKey, key);
}

void Block::IncreaseUpgradeLevel(std::string_view key) {
    // An upgrade never bought reads as level 1, so the first purchase stores 2.
    save::WriteUpgradeLevel(GetScene().Store(), dataKey, key, SaturatingAdd(GetUpgradeLevel(key), 1));
}

float Block::GetUpgradeValue(std::string_view key) const { return UpgradeValueAt(key, GetUpgradeLevel(key)); }

float Block::UpgradeValueAt(std::string_view key, int32_t level) {
    static constexpr float kCapacity[] = {1.0f, 1.5f, 2.0f, 2.5f};
    static constexpr float kOther[] = {1.0f, 1.3f, 1.6f, 2.0f};
    // Keeps level - 1 inside the four-entry tables. Level 4 gives 2.5 or 2.0 but level 5 falls
    // back to 1.0, so whoever raises levels must stop at 4.
    if (level < 1 || level > 4) return 1.0f;
    return key == save::kPlayerCapacity ? kCapacity[level - 1] : kOther[level - 1];
}

void Block::UpdateStars() {
    engine::SceneObject* root = starRoot.Get();
    // Without a star root the objects in constraintVisibleObjs are not refreshed either.
    if (!root) return;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        engine::SceneObject* star = root->Child(i);
        int32_t threshold = 0;
        // Returning here also skips the later stars and the loop over constraintVisibleObjs.
        if (!ParseStarName(star->Name(), threshold)) return;  // a misnamed image stops the refresh
        // With starCount 2, the images named "1" and "2" are shown and "3" is hidden.
        star->SetActive(starCount >= threshold);
    }
    for (const auto& obj : constraintVisibleObjs)
        if (obj) obj->SetActive(starCount > 1);
}

// --- the free and busy lists ---------------------------------------------------------

void Block::FreeOfficer(Officer* officer) {
    waitingOfficers.Add(officer);
    // Checked after the add, so the count includes the entry just made.
    AssertListedOnce(officer);
}

void Block::ReserveOfficer(const Officer* officer) { waitingOfficers.Remove(officer); }

// The pick and the removal are one step, so a second call cannot return the same officer until it
// is freed again.
Officer* Block::ReserveRandomOfficer(engine::Random& random) { return waitingOfficers.TakeRandom(random); }

void Block::FreePolice(Police* desk) {
    waitingPolices.Add(desk);
    AssertListedOnce(desk);
}

void Block::ReservePolice(const Police* desk) { waitingPolices.Remove(desk); }

Police* Block::ReserveRandomPolice(engine::Random& random) { return waitingPolices.TakeRandom(random); }

void Block::FreeBed(Bed* bed) {
    // Leaving the occupied list before joining the free one keeps the sum checked by
    // AssertListedOnce at one. A hotel bed that was awaiting cleaning is in neither list, and this
    // removal then does nothing.
    medicatingBeds.Remove(bed);
    waitingBeds.Add(bed);
    AssertListedOnce(bed);
}

void Block::ReserveBed(const Bed* bed) { waitingBeds.Remove(bed); }

Bed* Block::ReserveRandomBed(engine::Random& random) { return waitingBeds.TakeRandom(random); }

void Block::MarkBedOccupied(Bed* bed) {
    // Needed for a bed nobody reserved: left in the free list, it could be handed out by
    // ReserveRandomBed while someone lies on it.
    waitingBeds.Remove(bed);
    medicatingBeds.Add(bed);
    AssertListedOnce(bed);
}

// The bed is now in neither list, so no random pick can return it until FreeBed is called.
void Block::MarkBedAwaitingCleaning(Bed* bed) { medicatingBeds.Remove(bed); }

void Block::FreeChair(SittingTrigger* seat) {
    usedChairs.Remove(seat);
    waitingChairs.Add(seat);
    AssertListedOnce(seat);
}

void Block::ReserveChair(const SittingTrigger* seat) { waitingChairs.Remove(seat); }

SittingTrigger* Block::ReserveRandomChair(engine::Random& random) { return waitingChairs.TakeRandom(random); }

void Block::MarkChairUsed(SittingTrigger* seat) {
    // A seat taken without a reservation is still listed as free here and must leave that list
    // before it counts as used.
    waitingChairs.Remove(seat);
    usedChairs.Add(seat);
    AssertListedOnce(seat);
}

void Block::HoldCustomer(Customer* visitor) {
    waitingCustomers.Add(visitor);
    AssertListedOnce(visitor);
}

void Block::ReleaseCustomer(const Customer* visitor) { waitingCustomers.Remove(visitor); }

void Block::TakeHeldCustomer(Customer& visitor) {
    // The desk joins this area's free list, so call this on the Block that owns the desk. A
    // visitor without a desk is still released below.
    if (Police* desk = visitor.myPolice.Get()) FreePolice(desk);
    ReleaseCustomer(&visitor);
}

// The counts are only read by the asserts, which release builds drop.
void Block::AssertListedOnce([[maybe_unused]] const Officer* officer) const {
    assert(waitingOfficers.Count(officer) <= 1 && "a desk officer is listed twice as free");
}

void Block::AssertListedOnce([[maybe_unused]] const Police* desk) const {
    assert(waitingPolices.Count(desk) <= 1 && "a security desk is listed twice as free");
}

void Block::AssertListedOnce([[maybe_unused]] const Bed* bed) const {
    // A sum of zero is valid too: the bed is reserved or awaiting cleaning.
    assert(waitingBeds.Count(bed) + medicatingBeds.Count(bed) <= 1 && "a bed is in more than one of its area's lists");
}

void Block::AssertListedOnce([[maybe_unused]] const SittingTrigger* seat) const {
    assert(waitingChairs.Count(seat) + usedChairs.Count(seat) <= 1 && "a seat is in more than one of its area's lists");
}

void Block::AssertListedOnce([[maybe_unused]] const Customer* visitor) const {
    assert(waitingCustomers.Count(visitor) <= 1 && "a visitor is held twice");
}

void Block::LoadWorkers() {
    const int32_t count = GetOfficeWorkerNum();
    // Stops a negative count before the cast to size_t would turn it into a huge one.
    if (count <= 0) return;
    // The count may exceed the staff placed in the scene: 5 hired with 3 entries activates 3.
    const size_t n = std::min(static_cast<size_t>(count), officeWorkers.size());
    for (size_t i = 0; i < n; ++i)
        if (officeWorkers[i]) officeWorkers[i]->SetActive(true);
}

}  // namespace game
