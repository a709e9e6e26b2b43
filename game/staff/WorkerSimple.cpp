/*
 * Plans the trips of a runner that supplies waiting visitors from the area's first supply point.
 * GetTarget fetches when the hands are empty and someone waits, delivers when they are full, and
 * bins the load when nobody waits. The delivery walk aims at a desk, but the issue is resolved in
 * ReactToEnter, once the runner enters the desk's volume.
 */
#include "game/staff/WorkerSimple.h"

#include <optional>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/areas/Block.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"

namespace game {

bool WorkerSimple::GetTarget() {
    if (!block) return false;
    const bool someoneWaits = !block->waitingCustomers.empty();
    if (carryType != CarryObjType::None) {
        if (someoneWaits)
            NavBringObjectToCustomer();
        else
            NavThrowMedicateTool();
        return true;
    }
    if (!someoneWaits) return false;
    NavTakeObject();
    return true;
}

void WorkerSimple::NavTakeObject() {
    if (block->objTargets.empty()) return ThinkAndNext();
    // The list is not empty here, but its first entry may still refer to nothing, so the task is
    // told whether the point exists and the callbacks test it again.
    engine::Ref<engine::SceneObject> point = block->objTargets.front();
    StartTask(
        "NavTakeObject", static_cast<bool>(point),
        [this, point] { return !point || HoldsAtLeast(maxObject) ? TaskEnd::Think : TaskEnd::Going; },
        [point]() -> std::optional<glm::vec3> {
            if (!point) return std::nullopt;
            return point->Position();
        });
}

void WorkerSimple::NavBringObjectToCustomer() {
    engine::Ref<Customer> visitor(block->waitingCustomers.PickRandom(GetScene().Rng()));
    if (!visitor) return ThinkAndNext();
    // The desk's own visitor spot lies in its "OfficerTrigger"; the visitor may have
    // stopped short of it, where a runner walking up to it stays outside the volume.
    engine::Ref<engine::SceneObject> spot(DeskSpotOf(*visitor));
    // The visitor can be helped by someone else during the walk; its status then becomes
    // `kNoIssue` and the runner plans again instead of arriving for nothing.
    StartTask(
        "NavBringObjectToCustomer", visitor->status != Customer::kNoIssue,
        [this, visitor] {
            return !visitor || visitor->status == Customer::kNoIssue || HandsEmpty() ? TaskEnd::Think : TaskEnd::Going;
        },
        [visitor, spot]() -> std::optional<glm::vec3> {
            // The desk spot was looked up once, before the walk. Without one, the runner follows
            // the visitor's current position.
            if (spot) return spot->Position();
            if (!visitor) return std::nullopt;
            return visitor->Object().Position();
        });
}

// Matches by identity against each desk's current visitor, so a visitor that no desk is handling
// gives null.
engine::SceneObject* WorkerSimple::DeskSpotOf(const Customer& visitor) const {
    for (Officer* officer : block->Object().GetComponentsInChildren<Officer>())
        if (officer->CurrentCustomer() == &visitor) return officer->GetAITarget();
    return nullptr;
}

void WorkerSimple::ReactToEnter(engine::SceneObject& volume, std::string_view name) {
    if (name != volumes::kOfficerTrigger || carryType != CarryObjType::Passport) return;
    Officer* officer = volume.GetComponentInParent<Officer>();
    // Any desk missing a passport is served, even if the walk was meant for another visitor.
    if (!officer || !officer->isMissingPartport) return;
    // Noted before ResolveIssue, since that call already comes back into this runner through
    // FinishDeliverObj.
    NoteTaskDone();
    officer->ResolveIssue(&Object());  // the desk calls FinishDeliverObj on the way
}

}  // namespace game
