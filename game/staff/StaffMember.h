#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"
#include "game/core/Kinds.h"
#include "game/core/Names.h"
#include "game/core/VisitorLook.h"
#include "game/player/ItemCarrier.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

class Block;

/// How a task ends once its end condition holds.
enum class TaskEnd {
    Going,  ///< not yet: walk on
    Think,  ///< plan again (`ThinkAndNext`)
    Stand,  ///< stand where it is without planning (a worker serving a bed)
};

/// What every hired staff kind shares: creation, the think loop, the shape of a
/// task, the carried stack with its pick-up and throw, the carry animation and
/// the reactions that all kinds have (pads, bins, pick-up volumes). A kind says
/// only what differs: how it chooses a task, its tasks, its station reactions and
/// its stack step. `Kind` is the kind's own carry enumeration; kinds of different
/// enumerations are matched by member name.
///
/// The loop: `ThinkAndNext` stands the member still, ends every routine it runs
/// and asks for "NextAction" in 0.5 s, which starts a search; the search looks
/// every 0.5 s (`GetTarget`) until a task starts. A task walks towards its target,
/// re-aiming every 0.5 s, until its end condition holds; the work itself happens
/// in the trigger reactions, which think again. Nothing is reserved: whoever
/// arrives first acts, and the others notice at their next re-aim.
template <engine::NamedEnum Kind>
class StaffMember : public engine::Component, public ItemCarrier {
public:
    /// What this staff kind holds.
    using CarryObjType = Kind;

    /// Game seconds between "ThinkAndNext" and the search, between two looks of a
    /// search, and between two re-aims of a task.
    static constexpr double kLookPeriod = 0.5;
    /// The task shared by every kind, carrying what nobody wants to a bin.
    static constexpr std::string_view kThrowTask = "NavThrowMedicateTool";

    engine::Ref<engine::NavAgent> myAgent;         ///< walks the member over the navigation mesh
    engine::Ref<engine::NavObstacle> navObstacle;  ///< on while it stands, off while it walks
    engine::Ref<engine::Animator> anim;            ///< triggers "Run" and "Idle", bool "Carry"

    /// Starts walking: "Run", obstacle off, agent on.
    void Run();
    /// Stands still: "Idle", agent off, obstacle on.
    void Idle();
    /// Stands still, ends every routine of this member (search, task, pick-up,
    /// throw, clearing their flags; tweens already started run on) and plans again 0.5 s later.
    void ThinkAndNext();
    /// One look of a search at the area's lists, as a search makes every 0.5 s:
    /// starts a task and returns true, or false when there is nothing to do.
    bool LookForWork() { return GetTarget(); }
    /// True when a visitor is carried.
    bool IsCarryingPerson() const { return IsPersonKind(carryType); }
    /// A station used the top item: it goes, and the member plans again.
    void FinishDeliverObj() override;
    /// Staff are not the player: what they serve pays silently.
    bool IsPlayer() const override { return false; }

    /// The kind held; `None` with empty hands.
    CarryObjType CarryType() const { return carryType; }
    /// The carried stack, bottom first.
    const std::vector<engine::Ref<engine::SceneObject>>& Carried() const { return listCarry; }
    /// True while a search for the next task runs.
    bool IsFindingTargets() const { return isFindingTargets; }
    /// True while a task walks the member towards its target.
    bool IsOnTask() const { return onTask_; }
    /// The task last started ("NavTakeObject", ...); "" before the first.
    std::string_view TaskName() const { return taskName_; }
    /// Services done since creation: the unit differs by kind (a patient laid down,
    /// a request served, a passport handed over, ...); for run reports.
    int32_t TasksDone() const { return tasksDone_; }
    /// The member's area: the nearest Block above it.
    Block* Area() const;

    /// Creation: finds its area and its carry holder, stands, takes its walking
    /// speed from the area's "WorkingSpeed" and starts thinking.
    void OnStart() override;
    /// The carry animation (the kind returns to `None` once the stack is empty); a
    /// member left with neither task, search, service nor a pending "NextAction" thinks again.
    void OnFrame() override;
    /// Pads pop; a bin takes the items; then the kind's own station reactions.
    void OnTriggerEnter(const engine::TriggerEvent& event) override;
    /// The station reactions of entering again (a station may get ready while the member
    /// stands in it; a bin only for a member sent there to throw), the kind's own staying
    /// reactions, then pick-ups.
    void OnTriggerStay(const engine::TriggerEvent& event) override;
    /// Leaving stops a pick-up or a throw; pads settle; then the kind's own reactions.
    void OnTriggerExit(const engine::TriggerEvent& event) override;

protected:
    /// The scene fields and the "NextAction" call that every kind registers.
    template <class T>
    static void RegisterStaffFields(engine::Fields<T>& f) {
        f.Add("myAgent", &T::myAgent);
        f.Add("navObstacle", &T::navObstacle);
        f.Add("anim", &T::anim);
        f.Method(std::string(calls::kNextAction), &T::NextAction);
    }

    // --- what each kind says ------------------------------------------------------
    /// Chooses and starts one task; false when there is nothing to do.
    virtual bool GetTarget() = 0;
    /// Entering a station volume (tagged "Trigger", not a bin) named `name`.
    virtual void ReactToEnter(engine::SceneObject& volume, std::string_view name) = 0;
    /// Staying in a station volume, before the pick-up test.
    virtual void ReactToStay(engine::SceneObject&, std::string_view) {}
    /// Leaving a station volume.
    virtual void ReactToExit(engine::SceneObject&, std::string_view) {}
    /// Height step per entry already held, by the entry's kind name.
    virtual float StepPerEntry(std::string_view kindName) const;
    /// Whether pick-ups are limited to the supply point last sent to (`currNavTarget`).
    virtual bool TakesOnlyWhereSent() const { return true; }
    /// Whether the member stands still on purpose, a station using what it holds.
    virtual bool IsServing() const { return false; }

    // --- the task shape -------------------------------------------------------------
    /// The end condition of a task, checked before every re-aim.
    using EndCheck = std::function<TaskEnd()>;
    /// Where a task walks; nothing keeps the last destination.
    using Aim = std::function<std::optional<glm::vec3>()>;
    /// Starts the task `name`: `Run()` when the target is usable, then walks by
    /// `aim` re-aiming every 0.5 s until `ended` says how to stop.
    void StartTask(std::string_view name, bool usable, EndCheck ended, Aim aim);
    /// The task shared by every kind: carry what nobody wants to a random trash point.
    void NavThrowMedicateTool();
    /// True when nothing is held or flying into the hands: a bring task has nothing left to bring.
    bool HandsEmpty() const { return listCarry.empty() && inFlight_.empty(); }
    /// Entries held plus items still flying into the hands.
    size_t CarriedAndIncoming() const { return listCarry.size() + inFlight_.size(); }
    /// True when the stack holds `limit` or more.
    bool HoldsAtLeast(int32_t limit) const { return static_cast<int64_t>(listCarry.size()) >= limit; }
    /// Counts one service for the run reports.
    void NoteTaskDone() { ++tasksDone_; }

    // --- the carried stack ------------------------------------------------------------
    /// Routine: one item of `carryObjType` flies from `obj` into the hands; `block` is not used.
    engine::Routine GetObject(engine::Ref<Block> block, CarryObjType carryObjType, engine::Ref<engine::SceneObject> obj);
    /// Routine: throws the stack, top first, into `binHole`, one item per 0.15 s.
    engine::Routine ThrowObjects(engine::Ref<engine::SceneObject> binHole);
    /// Takes a visitor of `type` into the hands, wearing `look` (the caller checked type and count).
    void TakeVisitorIntoHands(CustomerType type, const VisitorLook& look = {});
    /// Removes the top entry and destroys it; nothing when empty.
    void DestroyTop();

    int32_t maxPerson = 1;  ///< persons held at once
    int32_t maxObject = 1;  ///< items held at once, whatever the area's capacity level
    engine::Ref<engine::SceneObject> carryHolder;            ///< the stacking point, found at creation
    std::vector<engine::Ref<engine::SceneObject>> listCarry; ///< the carried stack, bottom first
    CarryObjType carryType = CarryObjType::None;             ///< the kind held
    bool animCarrying = false;      ///< the value last written to "Carry"
    bool isGetObjects = false;      ///< a pick-up runs; clearing it stops the pick-up
    bool isThrowObjects = false;    ///< a throw runs; clearing it stops the throw
    bool isFindingTargets = false;  ///< a search runs
    engine::Ref<Block> block;       ///< the member's area
    std::string currNavTarget;      ///< the supply point last sent to; "" before the first fetch

private:
    void NextAction();
    engine::Routine FindAnyTarget();
    engine::Routine Pursue(EndCheck ended, Aim aim);
    void SetWalkingSpeed();
    void Fire(std::string_view trigger);
    void UpdateCarryAnimation();
    void TryStartPickUp(engine::SceneObject& volume, std::string_view name);
    void LandItem(engine::Ref<engine::SceneObject> flying, CarryObjType kind);
    engine::SceneObject* FindTemplate(std::string_view kindName) const;
    engine::SceneObject* AddStackEntry(engine::SceneObject& templ, std::string_view kindName);
    void Restart(engine::RoutineId& id, engine::Routine routine);

    std::vector<engine::Ref<engine::SceneObject>> inFlight_;  // copies jumping into the hands
    engine::RoutineId pickUpRoutine_ = 0;
    engine::RoutineId throwRoutine_ = 0;
    bool onTask_ = false;
    int32_t nextActionsPending_ = 0;
    std::string_view taskName_;
    int32_t tasksDone_ = 0;
};

// The three staff kinds; the definitions live in StaffMember.cpp.
extern template class StaffMember<WorkerCarryObjType>;
extern template class StaffMember<WorkerFlexCarryObjType>;
extern template class StaffMember<WorkerSimpleCarryObjType>;

}  // namespace game
