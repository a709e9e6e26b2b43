#include "game/staff/StaffMember.h"

#include <algorithm>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/core/CarryMoves.h"
#include "game/core/Pads.h"
#include "game/core/SaveKeys.h"
#include "game/player/CarryHolder.h"
#include "game/player/CarryPerson.h"

namespace game {

namespace {
constexpr float kFlatStackStep = 0.14f;  // local units per entry already held, any kind
}  // namespace

template <engine::NamedEnum Kind>
Block* StaffMember<Kind>::Area() const {
    return block.Get();
}

// --- creation and the think loop ------------------------------------------------------

template <engine::NamedEnum Kind>
void StaffMember<Kind>::OnStart() {
    block = OwningBlock(Object());
    const CarryHolder* holder = Object().template GetComponentInChildren<CarryHolder>(true);
    carryHolder = holder ? &holder->Object() : nullptr;
    Fire(anim::kIdle);
    SetWalkingSpeed();
    ThinkAndNext();
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::SetWalkingSpeed() {
    // The upgrade value is the speed itself, in units per second.
    if (myAgent && block) myAgent->SetSpeed(block->GetUpgradeValue(save::kWorkingSpeed));
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::Fire(std::string_view trigger) {
    if (anim) anim->SetTrigger(trigger);
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::Run() {
    Fire(anim::kRun);
    // Never both on: the agent would stand in its own hole.
    if (navObstacle) navObstacle->SetEnabled(false);
    if (myAgent) myAgent->SetEnabled(true);
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::Idle() {
    Fire(anim::kIdle);
    if (myAgent) myAgent->SetEnabled(false);
    if (navObstacle) navObstacle->SetEnabled(true);
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::ThinkAndNext() {
    Idle();
    StopAllRoutines();
    // The search, pick-up and throw just ended with the rest; a flag left set would
    // keep every later one from starting (a member standing on at a supply point
    // would never take from it again, one never planning again).
    isFindingTargets = false;
    isGetObjects = false;
    isThrowObjects = false;
    onTask_ = false;
    ++nextActionsPending_;
    Invoke(calls::kNextAction, calls::kNextActionDelay);
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::NextAction() {
    --nextActionsPending_;
    StartRoutine(FindAnyTarget());
}

template <engine::NamedEnum Kind>
engine::Routine StaffMember<Kind>::FindAnyTarget() {
    if (isFindingTargets) co_return;  // another search runs
    isFindingTargets = true;
    for (;;) {
        co_await engine::Wait{kLookPeriod};
        if (GetTarget()) break;
    }
    SetWalkingSpeed();  // an upgrade bought meanwhile takes effect here
    isFindingTargets = false;
}

// --- the task shape ---------------------------------------------------------------------

template <engine::NamedEnum Kind>
void StaffMember<Kind>::StartTask(std::string_view name, bool usable, EndCheck ended, Aim aim) {
    taskName_ = name;
    if (usable) Run();
    StartRoutine(Pursue(std::move(ended), std::move(aim)));
}

template <engine::NamedEnum Kind>
engine::Routine StaffMember<Kind>::Pursue(EndCheck ended, Aim aim) {
    onTask_ = true;
    for (;;) {
        const TaskEnd end = ended();
        if (end == TaskEnd::Think) {
            ThinkAndNext();
            co_return;
        }
        if (end == TaskEnd::Stand) {
            onTask_ = false;
            Idle();
            co_return;
        }
        if (engine::NavAgent* agent = myAgent.Get()) {
            if (!agent->Enabled()) {
                if (navObstacle) navObstacle->SetEnabled(false);
                agent->SetEnabled(true);
            }
            if (const std::optional<glm::vec3> point = aim()) agent->SetDestination(*point);
            agent->SetStopped(false);
        }
        co_await engine::Wait{kLookPeriod};
    }
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::NavThrowMedicateTool() {
    engine::SceneObject* point = block ? ListPickRandom(block->trashTargets, GetScene().Rng()) : nullptr;
    if (!point) {
        // An area without a bin: what nobody wants is dropped on the spot rather
        // than carried for good, so the hands are free for the next request.
        while (!listCarry.empty()) DestroyTop();
        return ThinkAndNext();
    }
    engine::Ref<engine::SceneObject> target(point);
    StartTask(
        kThrowTask, true, [this] { return listCarry.empty() ? TaskEnd::Think : TaskEnd::Going; },
        [target]() -> std::optional<glm::vec3> {
            if (!target) return std::nullopt;
            return target->Position();
        });
}

// --- per frame ------------------------------------------------------------------------------

template <engine::NamedEnum Kind>
void StaffMember<Kind>::OnFrame() {
    UpdateCarryAnimation();
    // A service stopped by someone else, at a bed that no longer wants the item,
    // would otherwise leave the member standing there for good.
    if (!onTask_ && !isFindingTargets && nextActionsPending_ <= 0 && !IsServing()) ThinkAndNext();
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::UpdateCarryAnimation() {
    if (!listCarry.empty() && !animCarrying) {
        animCarrying = true;
        if (anim) anim->SetBool(anim::kCarry, true);
    } else if (listCarry.empty() && animCarrying) {
        animCarrying = false;
        carryType = CarryObjType::None;  // the only place the kind returns to None
        if (anim) anim->SetBool(anim::kCarry, false);
    }
}

// --- trigger reactions ---------------------------------------------------------------------

template <engine::NamedEnum Kind>
void StaffMember<Kind>::OnTriggerEnter(const engine::TriggerEvent& event) {
    engine::SceneObject& volume = *event.other;
    if (event.tag == tags::kTriggerArea) PopPad(volume);
    if (event.tag != tags::kTrigger) return;
    if (event.name == volumes::kBinTrigger) {
        if (!listCarry.empty() && !IsCarryingPerson() && volume.ChildCount() > 0)
            Restart(throwRoutine_, ThrowObjects(volume.Child(0)));
        return;
    }
    ReactToEnter(volume, event.name);
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::OnTriggerStay(const engine::TriggerEvent& event) {
    if (event.tag != tags::kTrigger) return;
    engine::SceneObject& volume = *event.other;
    if (event.name == volumes::kBinTrigger) {
        // Sent to a bin it already stands in: entering will not come again.
        if (onTask_ && taskName_ == kThrowTask && !isThrowObjects && !listCarry.empty() && !IsCarryingPerson() &&
            volume.ChildCount() > 0)
            Restart(throwRoutine_, ThrowObjects(volume.Child(0)));
    } else {
        // A station that gets ready while the member already stands in its volume
        // (a bed freed, a patient seated, a desk done processing) is served as if
        // entered; otherwise the member would stand there for good.
        ReactToEnter(volume, event.name);
    }
    ReactToStay(volume, event.name);
    TryStartPickUp(volume, event.name);
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::OnTriggerExit(const engine::TriggerEvent& event) {
    engine::SceneObject& volume = *event.other;
    if (event.tag == tags::kTriggerArea) SettlePad(volume);
    if (event.tag != tags::kTrigger) return;
    if (volume.FindChild(children::kObjs)) isGetObjects = false;
    if (event.name == volumes::kBinTrigger) isThrowObjects = false;
    ReactToExit(volume, event.name);
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::TryStartPickUp(engine::SceneObject& volume, std::string_view name) {
    if (isGetObjects || !VolumeHandsOutHeldKind(name, carryType)) return;
    engine::SceneObject* objs = volume.FindChild(children::kObjs);
    Block* area = OwningBlock(volume);
    if (!objs || !area) return;
    // Never sent to fetch: takes nothing.
    if (TakesOnlyWhereSent() && (currNavTarget.empty() || !name.starts_with(currNavTarget))) return;
    const float capacity = area->GetUpgradeValue(save::kPlayerCapacity) * static_cast<float>(maxObject);
    if (!(capacity > static_cast<float>(CarriedAndIncoming()))) return;
    const std::optional<CarryObjType> kind = PickUpKind<CarryObjType>(name);
    if (!kind) return;  // not a member name plus "Trigger": a misnamed volume
    engine::SceneObject* model = objs->FindChild(TextOf(*kind));
    if (!model || !FindTemplate(TextOf(*kind))) return;
    carryType = *kind;
    Restart(pickUpRoutine_, GetObject(area, *kind, model));
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::Restart(engine::RoutineId& id, engine::Routine routine) {
    // A routine told to stop may still be waiting; it must not carry on beside its successor.
    StopRoutine(id);
    id = StartRoutine(std::move(routine));
}

// --- the carried stack ------------------------------------------------------------------------

template <engine::NamedEnum Kind>
engine::Routine StaffMember<Kind>::GetObject(engine::Ref<Block>, CarryObjType carryObjType,
                                             engine::Ref<engine::SceneObject> obj) {
    // Staff take one item per pick-up whatever the area's capacity level.
    isGetObjects = true;
    while (isGetObjects && static_cast<int64_t>(CarriedAndIncoming()) < maxObject) {
        co_await engine::Wait{kPickUpDelay};
        engine::SceneObject* model = obj.Get();
        engine::SceneObject* templ = FindTemplate(TextOf(carryObjType));
        if (!model || !templ) break;
        engine::Ref<StaffMember> self(this);
        engine::SceneObject* flying =
            LaunchItemCopy(*model, templ->Position(), [self, carryObjType](engine::Ref<engine::SceneObject> copy) {
                if (self)
                    self->LandItem(copy, carryObjType);
                else
                    DestroyIfAlive(copy);
            });
        inFlight_.emplace_back(flying);
        co_await engine::Wait{kNextItemDelay};
    }
    isGetObjects = false;
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::LandItem(engine::Ref<engine::SceneObject> flying, CarryObjType kind) {
    std::erase_if(inFlight_, [&flying](const engine::Ref<engine::SceneObject>& f) { return f == flying; });
    engine::SceneObject* copy = flying.Get();
    if (!copy) return;
    copy->SetActive(false);
    if (engine::SceneObject* templ = FindTemplate(TextOf(kind))) {
        AddStackEntry(*templ, TextOf(kind))->SetActive(true);
        carryType = kind;
    }
    GetScene().Destroy(copy);
}

template <engine::NamedEnum Kind>
engine::SceneObject* StaffMember<Kind>::AddStackEntry(engine::SceneObject& templ, std::string_view kindName) {
    const float raise = StepPerEntry(kindName) * static_cast<float>(listCarry.size());
    engine::SceneObject* entry = MakeStackEntry(templ, raise, StackEntryTurns(kindName));
    listCarry.emplace_back(entry);
    return entry;
}

template <engine::NamedEnum Kind>
float StaffMember<Kind>::StepPerEntry(std::string_view) const {
    return kFlatStackStep;
}

template <engine::NamedEnum Kind>
engine::SceneObject* StaffMember<Kind>::FindTemplate(std::string_view kindName) const {
    return carryHolder ? carryHolder->FindChild(kindName) : nullptr;
}

template <engine::NamedEnum Kind>
engine::Routine StaffMember<Kind>::ThrowObjects(engine::Ref<engine::SceneObject> binHole) {
    isThrowObjects = true;
    while (isThrowObjects && !listCarry.empty() && binHole) {
        engine::Ref<engine::SceneObject> top = listCarry.back();
        listCarry.pop_back();
        if (engine::SceneObject* item = top.Get()) ThrowIntoBin(*item, *binHole);
        co_await engine::Wait{kThrowDelay};
    }
    isThrowObjects = false;
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::TakeVisitorIntoHands(CustomerType type, const VisitorLook& look) {
    engine::SceneObject* templ = FindTemplate(children::kPerson);
    if (!templ) return;
    engine::SceneObject* copy = AddStackEntry(*templ, children::kPerson);
    carryType = CarryTypeForCustomer(carryType, type);
    CarryPerson* marker = copy->GetComponent<CarryPerson>();
    if (marker) marker->Wear(look);
    if (type == CustomerType::FirstAid && marker && marker->virus) marker->virus->SetActive(true);
    copy->SetActive(true);
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::FinishDeliverObj() {
    DestroyTop();
    ThinkAndNext();
}

template <engine::NamedEnum Kind>
void StaffMember<Kind>::DestroyTop() {
    if (listCarry.empty()) return;
    DestroyIfAlive(listCarry.back());
    listCarry.pop_back();
}

template class StaffMember<WorkerCarryObjType>;
template class StaffMember<WorkerFlexCarryObjType>;
template class StaffMember<WorkerSimpleCarryObjType>;

}  // namespace game
