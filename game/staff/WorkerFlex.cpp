/*
 * Chooses errands for a runner that serves seats with open orders. GetTarget looks at the hands:
 * when empty, it sends the runner to the supply point named after an order; when full, to a seat
 * asking for the item, or to the bin if no seat does. The walks only bring the runner close, and
 * the handover happens in ReactToEnter when it enters a seat's volume. No seat is reserved,
 * because each step draws one again at random.
 */
#include "game/staff/WorkerFlex.h"

#include <optional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/areas/Block.h"
#include "game/stations/SittingTrigger.h"

namespace game {

namespace {

// A seat that waits for food: taken, and with an order open (the area's other
// seats, plain waiting seats, never order anything).
bool Orders(const SittingTrigger& seat) { return seat.isActive && seat.requestType != SeatRequestType::None; }

// Range leaves out its upper bound, so three seats give an index from 0 to 2. An empty list has no
// index to draw and yields null.
SittingTrigger* PickAmong(const std::vector<SittingTrigger*>& seats, engine::Random& random) {
    if (seats.empty()) return nullptr;
    return seats[static_cast<size_t>(random.Range(0, static_cast<int32_t>(seats.size())))];
}

}  // namespace

bool WorkerFlex::GetTarget() {
    if (!block) return false;
    if (carryType != CarryObjType::None) {
        // What no seat asks for is thrown away at once rather than carried while
        // other orders wait.
        if (GetSitTriggerByCarryType())
            NavBringObjectToCustomer();
        else
            NavThrowMedicateTool();
        return true;
    }
    // The seat drawn here only proves that an order is open. NavTakeObject draws again, so with
    // two ordering seats it may fetch for the other one.
    if (!GetOrderingSeat()) return false;
    NavTakeObject();
    return true;
}

void WorkerFlex::NavTakeObject() {
    SittingTrigger* seat = GetOrderingSeat();
    if (block->objTargets.empty() || !seat) return ThinkAndNext();
    engine::Ref<engine::SceneObject> point(GetObjectByRequestType(TextOf(seat->requestType)));
    if (point) currNavTarget = point->Name();
    // The task lasts until the hands hold `maxObject` items, so one pick-up is not enough when
    // that limit is higher. `point` is tested again inside both callbacks because the object may
    // be gone by then.
    StartTask(
        "NavTakeObject", static_cast<bool>(point),
        [this, point] { return !point || HoldsAtLeast(maxObject) ? TaskEnd::Think : TaskEnd::Going; },
        [point]() -> std::optional<glm::vec3> {
            if (!point) return std::nullopt;
            return point->Position();
        });
}

void WorkerFlex::NavBringObjectToCustomer() {
    engine::Ref<SittingTrigger> seat(GetSitTriggerByCarryType());
    if (!seat) return ThinkAndNext();
    // Empty hands end the walk whichever seat took the item; a seat that is gone or no longer
    // taken ends it too, and the runner plans again.
    StartTask(
        "NavBringObjectToCustomer", seat->isActive,
        [this, seat] { return !seat || !seat->isActive || HandsEmpty() ? TaskEnd::Think : TaskEnd::Going; },
        [seat]() -> std::optional<glm::vec3> {
            engine::SceneObject* volume = seat ? seat->GetAITarget() : nullptr;
            if (!volume) return std::nullopt;
            return volume->Position();
        });
}

engine::SceneObject* WorkerFlex::GetObjectByRequestType(std::string_view requestType) const {
    for (const auto& point : block->objTargets)
        if (point && point->Name() == requestType) return point.Get();
    return nullptr;
}

// Compares requests only. Whether the seat is still taken is tested by the callers' later steps,
// NavBringObjectToCustomer and ReactToEnter.
SittingTrigger* WorkerFlex::GetSitTriggerByCarryType() const {
    std::vector<SittingTrigger*> asking;
    for (const auto& seat : block->usedChairs)
        if (seat && SameMember(seat->requestType, carryType)) asking.push_back(seat.Get());
    return PickAmong(asking, GetScene().Rng());
}

SittingTrigger* WorkerFlex::GetOrderingSeat() const {
    std::vector<SittingTrigger*> ordering;
    for (const auto& seat : block->usedChairs)
        if (seat && Orders(*seat)) ordering.push_back(seat.Get());
    return PickAmong(ordering, GetScene().Rng());
}

void WorkerFlex::ReactToEnter(engine::SceneObject& volume, std::string_view name) {
    if (name != volumes::kSitTrigger) return;
    SittingTrigger* seat = volume.GetComponentInParent<SittingTrigger>();
    if (!seat || !seat->isActive || listCarry.empty() || seat->customerType != CustomerType::FastFood) return;
    // The seat need not be the one the runner was walking to: a taken fast-food seat entered on
    // the way is served if its request matches the item.
    if (!SameMember(carryType, seat->requestType)) return;
    seat->ServiceCustomerRequest(&Object());
    NoteTaskDone();
    FinishDeliverObj();
}

}  // namespace game
