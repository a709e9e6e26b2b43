/*
 * Plans a worker's next walk and turns its entry into trigger volumes into work on seats and beds.
 * GetTarget picks one task by what the hands hold and how many beds are free or occupied, and each
 * Nav method hands StartTask a start condition, an end check and a destination. The tasks only
 * walk: persons and items change hands in the trigger reactions, or in FinishMedicate when a bed
 * completes. These then call ThinkAndNext. The area's bed lists are shared with Bed, which moves
 * itself between them.
 */
#include "game/staff/Worker.h"

#include <optional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/areas/Block.h"
#include "game/player/CarryPerson.h"
#include "game/stations/Bed.h"
#include "game/stations/Customer.h"
#include "game/stations/SittingTrigger.h"

namespace game {

namespace {

std::optional<glm::vec3> PointOf(const engine::SceneObject* point) {
    if (!point) return std::nullopt;
    return point->Position();
}

// Where a carrier walks to reach a bed; the bed itself when its point is missing.
std::optional<glm::vec3> BedPoint(const engine::Ref<Bed>& bed) {
    if (!bed) return std::nullopt;
    return bed->aiTarget ? bed->aiTarget->Position() : bed->Object().Position();
}

}  // namespace

// --- choosing a task ---------------------------------------------------------------------

bool Worker::GetTarget() {
    // The order of the cases matters: full hands are dealt with first, so the visitor and fetch
    // cases below can count on empty ones. False means that no task was started.
    if (!block) return false;
    const size_t freeBeds = block->waitingBeds.size();
    const size_t occupied = block->medicatingBeds.size();
    if (IsCarryingPerson()) {
        if (freeBeds == 0) return false;  // keeps the person until a bed is free
        NavBringCustomerToBed();
        return true;
    }
    // Persons were handled above, so a kind set here means an item. The lookup only tests whether
    // some bed asks for it; NavBringMedicateToolToBed draws again and may settle on another bed
    // with the same request.
    if (carryType != CarryObjType::None) {
        // An item no occupied bed asks for goes into the bin at once: kept, it
        // would tie the worker up for as long as other requests wait.
        if (GetBedByCarryType())
            NavBringMedicateToolToBed();
        else
            NavThrowMedicateTool();
        return true;
    }
    // New visitors only while free beds outnumber occupied ones; seats first.
    if (freeBeds > occupied && !block->usedChairs.empty()) {
        // With 3 free beds and 2 occupied ones a visitor is fetched; with 2 and 2 the worker goes
        // for an item instead. The strict comparison also implies at least one free bed to bring
        // the person to.
        NavTakeCustomerFromChairs();
        return true;
    }
    if (freeBeds > occupied && !block->waitingCustomers.empty()) {
        NavTakeCustomerFromReceptionDesk();
        return true;
    }
    // Without an occupied bed there is no request to fetch for, so the worker is left without a
    // task.
    if (occupied == 0) return false;
    NavTakeMedicateTool();
    return true;
}

// --- tasks ------------------------------------------------------------------------------------

void Worker::NavTakeCustomerFromChairs() {
    // The seat is drawn once and captured, so every later check and the destination refer to the
    // same one. Someone else may empty it during the walk, which is why the end check tests it
    // again.
    engine::Ref<SittingTrigger> seat(block->usedChairs.PickRandom(GetScene().Rng()));
    StartTask(
        "NavTakeCustomerFromChairs", seat && seat->isActive,
        [this, seat] { return !seat || !seat->isActive || HoldsAtLeast(maxPerson) ? TaskEnd::Think : TaskEnd::Going; },
        [seat]() -> std::optional<glm::vec3> {
            if (!seat) return std::nullopt;
            return seat->aiTarget ? seat->aiTarget->Position() : seat->Object().Position();
        });
}

void Worker::NavTakeCustomerFromReceptionDesk() {
    engine::Ref<Customer> visitor(block->waitingCustomers.PickRandom(GetScene().Rng()));
    StartTask(
        "NavTakeCustomerFromReceptionDesk", visitor && visitor->isActive,
        [this, visitor] {
            return !visitor || !visitor->isActive || HoldsAtLeast(maxPerson) ? TaskEnd::Think : TaskEnd::Going;
        },
        [visitor] { return visitor ? PointOf(&visitor->Object()) : std::nullopt; });
}

// The bed is only chosen here, not reserved. If another person is laid on it first, isFull ends
// this walk, and it also ends once the hands are empty. TryLayOnBed does the actual laying down.
void Worker::NavBringCustomerToBed() {
    engine::Ref<Bed> bed(block->waitingBeds.PickRandom(GetScene().Rng()));
    StartTask(
        "NavBringCustomerToBed", bed && !bed->isFull,
        [this, bed] { return !bed || bed->isFull || HandsEmpty() ? TaskEnd::Think : TaskEnd::Going; },
        [bed] { return BedPoint(bed); });
}

void Worker::NavTakeMedicateTool() {
    const BedRequestType request = GetSickTypeFromBed();
    if (request == BedRequestType::None) return ThinkAndNext();
    engine::Ref<engine::SceneObject> point(GetMedicateToolBySickType(request));
    // The point was found by comparing names, so this records the text of the request as the place
    // the worker is sent to. It stays unchanged when no point matches, and the start condition is
    // then false.
    if (point) currNavTarget = point->Name();
    StartTask(
        "NavTakeMedicateTool", static_cast<bool>(point),
        [this, point] { return !point || HoldsAtLeast(maxObject) ? TaskEnd::Think : TaskEnd::Going; },
        [point] { return PointOf(point.Get()); });
}

void Worker::NavBringMedicateToolToBed() {
    engine::Ref<Bed> bed(GetBedByCarryType());
    if (!bed) return ThinkAndNext();
    // GetBedByCarryType matches by request alone, so the bed may already be in service by someone
    // else. The start condition rules that out.
    StartTask(
        "NavBringMedicateToolToBed", bed->isFull && !bed->isMedicating,
        [this, bed] {
            // This worker's own flag has to be tested before the bed's. During the service
            // bed->isMedicating is true as well, and the check below would then end the task while
            // the worker should stay standing.
            if (isMedicating) return TaskEnd::Stand;  // serving: the bed calls back when done
            // Hands emptied on the way (a bin passed) leave nothing to bring.
            return !bed || !bed->isFull || bed->isMedicating || HandsEmpty() ? TaskEnd::Think : TaskEnd::Going;
        },
        [bed] { return BedPoint(bed); });
}

// --- what to fetch and where to bring it ---------------------------------------------------------

BedRequestType Worker::GetSickTypeFromBed() const {
    // Beds already being served are left out. The draw is over beds, not over kinds of request: if
    // two of three waiting beds ask for the same thing, it is chosen two times out of three.
    std::vector<Bed*> waiting;
    for (const auto& bed : block->medicatingBeds)
        if (bed && bed->isFull && !bed->isMedicating) waiting.push_back(bed.Get());
    if (waiting.empty()) return BedRequestType::None;
    return waiting[static_cast<size_t>(GetScene().Rng().Range(0, static_cast<int32_t>(waiting.size())))]->requestType;
}

// A supply point serves a request when its object name equals the request's text. The first match
// wins, and null means the area has no such point.
engine::SceneObject* Worker::GetMedicateToolBySickType(BedRequestType requestType) const {
    for (const auto& point : block->objTargets)
        if (point && point->Name() == TextOf(requestType)) return point.Get();
    return nullptr;
}

Bed* Worker::GetBedByCarryType() const {
    if (!block) return nullptr;
    std::vector<Bed*> asking;
    for (const auto& bed : block->medicatingBeds)
        if (bed && SameMember(bed->requestType, carryType)) asking.push_back(bed.Get());
    if (asking.empty()) return nullptr;
    // The upper bound of Range is the list size and is never drawn itself, so the index stays
    // inside the list; the empty case has returned before.
    return asking[static_cast<size_t>(GetScene().Rng().Range(0, static_cast<int32_t>(asking.size())))];
}

// --- kinds ------------------------------------------------------------------------------------------

bool Worker::CompareCarryTypeWithCustomer(CustomerType type) const { return CarryMatchesCustomer(carryType, type); }

bool Worker::IsCorrectBed(BedType type) const { return IsCorrectBedFor(carryType, type); }

float Worker::StepPerEntry(std::string_view kindName) const { return StackStep(kindName); }

// --- trigger reactions --------------------------------------------------------------------------------

void Worker::ReactToEnter(engine::SceneObject& volume, std::string_view name) {
    if (name == volumes::kPut2BedTrigger) TryLayOnBed(volume);
    if (name == volumes::kSitTrigger) TryTakeOffSeat(volume);
}

void Worker::TryLayOnBed(engine::SceneObject& volume) {
    Bed* bed = volume.GetComponentInParent<Bed>();
    // The volume may belong to any bed on the way, not just the chosen one; a free bed that suits
    // the carried kind is good enough.
    if (listCarry.empty() || !bed || !IsCorrectBed(bed->bedType) || bed->isFull) return;
    // The look is read from the top entry, so this has to happen before DestroyTop removes it.
    const VisitorLook look = CarryPerson::LookOf(listCarry.back().Get());
    DestroyTop();
    bed->OccupyBed(look);
    NoteTaskDone();
    ThinkAndNext();
}

void Worker::TryTakeOffSeat(engine::SceneObject& volume) {
    SittingTrigger* seat = volume.GetComponentInParent<SittingTrigger>();
    if (!seat || !seat->isActive) return;
    const CustomerType type = seat->customerType;
    if (type != CustomerType::Restaurant && type != CustomerType::FirstAid) return;
    if (carryType != CarryObjType::None && !CompareCarryTypeWithCustomer(type)) return;
    // The limit is the square of maxPerson: with 2, the pickup is refused from 4 entries on. The
    // 64-bit factor keeps the product from overflowing.
    if (static_cast<int64_t>(CarriedAndIncoming()) >= int64_t{maxPerson} * maxPerson) return;
    // Only with a free bed to lay the person on: workers holding persons while
    // every bed waits for a tool would stand there for good.
    if (!block || block->waitingBeds.empty()) return;
    // The look is taken over before FreeSeat gives up the seat, so the person in the hands looks
    // like the one who sat there.
    TakeVisitorIntoHands(type, seat->SeatedLook());
    seat->FreeSeat();
    NoteTaskDone();
    ThinkAndNext();
}

// Serving hangs on staying in the volume rather than entering it, so a worker already standing
// there can begin as soon as the bed's state allows. Repeated calls do nothing while the bed is in
// service.
void Worker::ReactToStay(engine::SceneObject& volume, std::string_view name) {
    if (name == volumes::kMedicateTrigger) TryServeBed(volume);
}

void Worker::TryServeBed(engine::SceneObject& volume) {
    Bed* bed = volume.GetComponentInParent<Bed>();
    if (!bed || !bed->isFull || bed->isMedicated || bed->isMedicating || listCarry.empty()) return;
    if (!SameMember(carryType, bed->requestType)) return;
    isMedicating = true;
    bed->StartMedicate(&Object());
}

void Worker::ReactToExit(engine::SceneObject& volume, std::string_view name) {
    if (name != volumes::kMedicateTrigger) return;
    // Cleared on leaving any bed's volume, whereas the bed is paused only if it names this worker
    // as its server.
    isMedicating = false;
    Bed* bed = volume.GetComponentInParent<Bed>();
    // Walking past a bed must not pause a service that someone else runs there.
    if (bed && bed->WhoMedicating() == &Object()) bed->StopMedicate();
    // After a finished service with nothing left in the hands, FinishMedicate has already planned
    // the next task, so walking out must not plan again. With an item still held, the interrupted
    // delivery needs a new plan.
    if (!listCarry.empty()) ThinkAndNext();
}

void Worker::FinishMedicate() {
    DestroyTop();
    // The flag has to fall before the new planning, because IsServing reports it and the bring
    // task stands still while it is set.
    isMedicating = false;
    NoteTaskDone();
    ThinkAndNext();
}

}  // namespace game
