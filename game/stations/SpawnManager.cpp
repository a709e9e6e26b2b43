/*
 * Feeds visitors into the scene through a timed loop and answers questions that span several
 * areas. The loop in StartSpawn calls SpawnStep, which goes on through Spawn to Copy only when the
 * lobby has a free chair and the ticket counter yields an officer. The cleaning list changes
 * through AddRoomToClean and RemoveCleanedRoom, and the indicator methods read it together with
 * the restaurant and ticket counter lists.
 */
#include "game/stations/SpawnManager.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/areas/Block.h"
#include "game/core/Names.h"
#include "game/stations/Bed.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/SittingTrigger.h"

namespace game {

void SpawnManager::RegisterFields(engine::Fields<SpawnManager>& f) {
    f.Required("ticketCounterBlock", &SpawnManager::ticketCounterBlock);
    f.Required("immigrationBlock", &SpawnManager::immigrationBlock);
    f.Required("checkinLobbyBlock", &SpawnManager::checkinLobbyBlock);
    f.Required("firstAidBlock", &SpawnManager::firstAidBlock);
    f.Required("restaurantBlock", &SpawnManager::restaurantBlock);
    f.Required("rooms", &SpawnManager::rooms);
}

void SpawnManager::OnCreate() { GetScene().Publish(this); }

void SpawnManager::OnStart() { StartRoutine(StartSpawn()); }

void SpawnManager::OnDestroy() { GetScene().Withdraw(this); }

// --- spawning ---------------------------------------------------------------------------

engine::Routine SpawnManager::StartSpawn() {
    // With the header's 0.5 and 1.5 seconds the steps fall at about 0.5, 2.0 and 3.5 game seconds,
    // and one step makes at most one visitor.
    co_await engine::Wait{kFirstSpawnDelay};
    for (;;) {
        SpawnStep();
        co_await engine::Wait{kSpawnPeriod};
    }
}

void SpawnManager::SpawnStep() {
    // Tested before an officer is asked for, so a full lobby never reaches the reservation or its
    // random draw.
    if (checkinLobbyBlock->waitingChairs.empty()) return;
    // The seat is only looked at: the visitor picks its own after the ticket counter.
    Officer* officer = ticketCounterBlock->ReserveRandomOfficer(GetScene().Rng());
    if (!officer) return;
    Spawn(officer);
}

Customer* SpawnManager::Spawn(Officer* targetOfficer) {
    if (Object().ChildCount() == 0) return nullptr;
    const int32_t pick = GetScene().Rng().Range(0, static_cast<int32_t>(Object().ChildCount()));
    const engine::SceneObject& templ = *Object().Child(static_cast<size_t>(pick));
    Customer* visitor = Copy(templ, templ.Position(), templ.Euler());
    if (!visitor) return nullptr;
    visitor->status = Customer::kNoIssue;
    visitor->Checkin(targetOfficer);
    return visitor;
}

Customer* SpawnManager::SpawnAt(glm::vec3 position) {
    if (Object().ChildCount() == 0) return nullptr;
    return Copy(*Object().Child(0), position, glm::vec3(0.0f));
}

Customer* SpawnManager::Copy(const engine::SceneObject& templ, glm::vec3 position, glm::vec3 euler) {
    // The copy goes under this object's parent, not under this object: Spawn picks among all
    // children here and would otherwise take earlier visitors for templates.
    engine::SceneObject* copy = GetScene().Instantiate(templ, Object().Parent());
    copy->SetPosition(position);
    copy->SetEuler(euler);
    Customer* visitor = copy->GetComponent<Customer>();
    if (visitor) visitor->MarkCounted();
    // Activated last, so the copy is already placed and marked when it becomes active.
    copy->SetActive(true);
    ++spawned_;
    return visitor;
}

// --- rooms --------------------------------------------------------------------------------

std::vector<engine::Ref<Bed>> SpawnManager::GetWaitingBedsOfRooms() const {
    std::vector<engine::Ref<Bed>> free;
    for (const engine::Ref<Block>& room : rooms)
        free.insert(free.end(), room->waitingBeds.begin(), room->waitingBeds.end());
    return free;
}

void SpawnManager::RemoveBedFromfRooms(const Bed* bed) {
    for (const engine::Ref<Block>& room : rooms) room->ReserveBed(bed);
}

// The caller must first take the bed out of its area's waiting and medicating lists, since the
// second assert checks both. With NDEBUG defined the asserts vanish, while the Add stays.
void SpawnManager::AddRoomToClean(Bed* bed) {
    roomsWaitingToClean.Add(bed);
    assert(roomsWaitingToClean.Count(bed) == 1 && "a room is listed twice for cleaning");
    assert((!bed || !bed->block || (!bed->block->waitingBeds.Contains(bed) && !bed->block->medicatingBeds.Contains(bed)))
           && "a room waiting for cleaning is still listed in its area");
}

void SpawnManager::RemoveCleanedRoom(const Bed* bed) { roomsWaitingToClean.Remove(bed); }

// --- the urgency indicator ------------------------------------------------------------------

// Restaurant guests go straight to a table (no visitor ever sits on a restaurant
// seat), so the restaurant counts its tables waiting for a dish as well as its seats.
int32_t SpawnManager::RestaurantWaiting() const {
    return static_cast<int32_t>(restaurantBlock->usedChairs.size() + restaurantBlock->medicatingBeds.size());
}

std::string SpawnManager::GetBlockIndicator() const {
    // The order of the tests is the priority: one room to clean outranks five customers at the
    // ticket counter, because the first non-empty group returns.
    if (!roomsWaitingToClean.empty()) return std::string(areas::kHotel);
    if (RestaurantWaiting() > 0) return restaurantBlock->Object().Name();
    if (!ticketCounterBlock->waitingCustomers.empty()) return ticketCounterBlock->Object().Name();
    return "";
}

int32_t SpawnManager::GetIndicatorValueByBlockName(std::string_view blockName) const {
    // The hotel is matched by a constant because its count comes from the cleaning list, not from
    // one block. The other two compare with the current object names, as GetBlockIndicator returns
    // them.
    if (blockName == areas::kHotel) return static_cast<int32_t>(roomsWaitingToClean.size());
    if (blockName == restaurantBlock->Object().Name()) return RestaurantWaiting();
    if (blockName == ticketCounterBlock->Object().Name())
        return static_cast<int32_t>(ticketCounterBlock->waitingCustomers.size());
    return 0;
}

}  // namespace game
