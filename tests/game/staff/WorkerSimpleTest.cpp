/*
 * Follows a passport from the stand to the desk. A desk first processes its visitor, then sets
 * `isMissingPartport`, and a passport clears that flag and leaves the visitor at `kNoIssue`. The
 * tests place the runner by hand at chosen moments of this sequence, and the last one gives it a
 * navigation agent to read where a task aims.
 */
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFloor.h"
#include "game/core/SaveKeys.h"
#include "game/staff/WorkerSimple.h"
#include "tests/game/GameWorld.h"
#include "tests/game/staff/StaffBuilders.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;
using Carry = game::WorkerSimpleCarryObjType;

const glm::vec3 kAway{50.0f, 0.0f, 50.0f};
const glm::vec3 kPassports{0.0f, 0.0f, 0.0f};
const glm::vec3 kDesk{20.0f, 0.0f, 0.0f};

// The ticket counter: a passport stand, one desk, a bin, a runner away from them.
struct Counter {
    explicit Counter(GameWorld& world, int capacityLevel = 1) : world(world), scene(world.Scene()) {
        // Written before the area exists, so the level is in the store whenever the area reads it.
        game::save::WriteUpgradeLevel(world.store, "TicketCounter", game::save::kPlayerCapacity, capacityLevel);
        area = AddArea(scene, "TicketCounter");
        // Here the pick-up volume itself is the fetch target, with no separate point beside it.
        area->objTargets.emplace_back(AddPickUp(scene, area, "Passport", kPassports));
        officer = AddOfficer(scene, area, "Desk", kDesk);
        engine::SceneObject* bin = AddVolume(scene, "BinTrigger", "Trigger", {0.0f, 0.0f, -30.0f}, &area->Object());
        scene.CreateObject("Hole", bin);
        area->trashTargets.emplace_back(bin);
        runner = AddStaff<game::WorkerSimple>(scene, area, kAway, {"Passport"});
    }
    void StandAt(glm::vec3 at, double seconds) {
        runner->Object().SetPosition(at);
        world.StepSeconds(seconds);
    }
    // A visitor the desk starts processing now; it waits for a passport 1 s later.
    game::Customer* VisitorAtTheDesk() {
        // The visitor is the spawner's own child, switched on by hand. It gets one step to start
        // up before the desk is reserved and put to work on it, and the one second of processing
        // counts from the Work call.
        game::Customer* visitor =
            AddSpawner(scene, kAway)->Object().FindChild("Visitor")->GetComponent<game::Customer>();
        visitor->Object().SetActive(true);
        world.Step();
        area->ReserveOfficer(officer);
        officer->Work(visitor);
        return visitor;
    }
    GameWorld& world;
    engine::Scene& scene;
    game::Block* area;
    game::Officer* officer;
    game::WorkerSimple* runner;
};

TEST(WorkerSimple, TakesOnePassportAtAnyStandAtEveryCapacityLevel) {
    // A fresh world for each level keeps a passport taken at one level out of the next count.
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        GameWorld world;
        Counter counter(world, level);
        counter.StandAt(kPassports, 3.0);  // nobody waits and no task sent it: it takes one all the same
        EXPECT_EQ(counter.runner->Carried().size(), 1u);
        EXPECT_EQ(counter.runner->CarryType(), Carry::Passport);
    }
}

TEST(WorkerSimple, HandsThePassportOnlyToADeskWaitingForOne) {
    GameWorld world;
    Counter counter(world);
    counter.StandAt(kPassports, 1.0);
    ASSERT_EQ(counter.runner->CarryType(), Carry::Passport);
    game::Customer* visitor = counter.VisitorAtTheDesk();  // still processing: no passport wanted yet
    // 0.2 s is well inside the second of processing, so the desk does not want the passport yet.
    counter.StandAt(kDesk + kServiceOffset, 0.2);
    EXPECT_EQ(counter.runner->Carried().size(), 1u) << "gave the passport to a desk still processing";
    // It stays in the desk's volume: once the desk waits for a passport it gets this one.
    world.StepSeconds(1.2);
    EXPECT_FALSE(counter.officer->isMissingPartport);
    EXPECT_TRUE(counter.runner->Carried().empty());
    EXPECT_EQ(visitor->status, game::Customer::kNoIssue);
}

TEST(WorkerSimple, AVisitorServedFirstBySomeoneElseEndsTheBringTaskAtTheNextReAim) {
    GameWorld world;
    Counter counter(world);
    game::Customer* visitor = counter.VisitorAtTheDesk();
    // Longer than the one second of processing, so the desk is waiting before the runner fetches
    // anything.
    world.StepSeconds(1.2);
    ASSERT_TRUE(counter.officer->isMissingPartport);
    counter.StandAt(kPassports, 0.6);
    ASSERT_EQ(counter.runner->CarryType(), Carry::Passport);
    counter.runner->Object().SetPosition(kAway);
    bool onTask = false;
    // Stops on the very step that shows the task, so the 0.2 s below is counted from the task's
    // start and falls before its first re-aim.
    for (double t = 0.0; t < 6.0 && !onTask; t += kFrame) {
        world.Step();
        onTask = counter.runner->IsOnTask() && counter.runner->TaskName() == "NavBringObjectToCustomer";
    }
    ASSERT_TRUE(onTask);
    world.StepSeconds(0.2);
    counter.officer->ResolveIssue(nullptr);  // the player brought one first
    ASSERT_EQ(visitor->status, game::Customer::kNoIssue);
    double noticed = 0.0;
    // The cap of 2 s ends the loop even if the task never does; the check below then fails.
    for (; noticed < 2.0 && counter.runner->IsOnTask(); noticed += kFrame) world.Step();
    EXPECT_LE(noticed, 0.5 + 1.5 * kFrame);
    EXPECT_EQ(counter.runner->Carried().size(), 1u) << "kept for the next visitor";
}

TEST(WorkerSimple, BringsThePassportToTheDeskSpotEvenWhenTheVisitorStoppedShortOfIt) {
    GameWorld world;
    Counter counter(world);
    auto* floor = world.Scene().CreateObject("Floor")->AddComponent<engine::NavFloor>();
    // The slab is 0.2 thick and centred at -0.1, so its top lies at height 0, where everything
    // stands. It reaches 60 units to each side, enough to hold the runner's start at 50.
    floor->size = {120.0f, 0.2f, 120.0f};
    floor->center = {0.0f, -0.1f, 0.0f};
    counter.runner->myAgent = counter.runner->Object().AddComponent<engine::NavAgent>();
    game::Customer* visitor = counter.VisitorAtTheDesk();
    // About 2.8 units from the desk, far more than the 0.1 allowed below, so aiming at the visitor
    // cannot pass for aiming at the desk.
    const glm::vec3 shortOfTheDesk = kDesk + glm::vec3(-2.0f, 0.0f, -2.0f);
    visitor->Object().SetPosition(shortOfTheDesk);
    world.StepSeconds(1.2);
    ASSERT_TRUE(counter.officer->isMissingPartport);
    counter.StandAt(kPassports, 0.6);
    ASSERT_EQ(counter.runner->CarryType(), Carry::Passport);
    bool onTask = false;
    for (double t = 0.0; t < 3.0 && !onTask; t += kFrame) {
        world.Step();
        onTask = counter.runner->IsOnTask() && counter.runner->TaskName() == "NavBringObjectToCustomer";
    }
    ASSERT_TRUE(onTask);
    // One more step gives the new task time to set its destination.
    world.Step();
    EXPECT_LT(glm::distance(counter.runner->myAgent->Destination(), counter.officer->GetAITarget()->Position()), 0.1f)
        << "aims at the visitor, which stands outside the desk's volume";
}

}  // namespace
