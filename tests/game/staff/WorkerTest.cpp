/*
 * Takes a clinic worker through its cycle: thinking, searching for work, running a named task and
 * thinking again. The timings build on one another: a search starts 0.5 s after thinking, its
 * first look comes 0.5 s later, and a running task checks its target every 0.5 s. Tests make a
 * GameWorld, then a Clinic on it, fill it with beds, seats and visitors, and move the worker by
 * hand into the volumes where it takes, serves or throws. Many waits are chosen to fall just
 * before or after one of those half seconds.
 */
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFloor.h"
#include "engine/nav/NavObstacle.h"
#include "game/core/SaveKeys.h"
#include "game/staff/Worker.h"
#include "tests/game/GameWorld.h"
#include "tests/game/staff/StaffBuilders.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;
using Carry = game::WorkerCarryObjType;
using Request = game::BedRequestType;

const glm::vec3 kAway{50.0f, 0.0f, 50.0f};
const glm::vec3 kSyringers{0.0f, 0.0f, 0.0f};
const glm::vec3 kDrugs{0.0f, 0.0f, 10.0f};
const glm::vec3 kBin{0.0f, 0.0f, -10.0f};
const glm::vec3 kSeat{-20.0f, 0.0f, 0.0f};

// Beds stand in a row 10 units apart: bed 0 at x = 20, bed 1 at 30, bed 4 at 60.
glm::vec3 BedAt(int i) { return {20.0f + 10.0f * static_cast<float>(i), 0.0f, 0.0f}; }

// A first-aid room: Syringer and Drug supply points with their pick-up volumes,
// a bin, and a worker standing away from everything.
struct Clinic {
    // With `withBin` false the area has no trash target at all, the case in which an unwanted tool
    // has nowhere to go.
    explicit Clinic(GameWorld& world, bool withBin = true) : world(world), scene(world.Scene()) {
        area = AddArea(scene, "FirstAid");
        AddFetchPoint(scene, area, "Syringer", kSyringers);
        AddFetchPoint(scene, area, "Drug", kDrugs);
        AddPickUp(scene, area, "Syringer", kSyringers);
        AddPickUp(scene, area, "Drug", kDrugs);
        if (withBin) {
            engine::SceneObject* bin = AddVolume(scene, "BinTrigger", "Trigger", kBin, &area->Object());
            scene.CreateObject("Hole", bin)->SetLocalPosition({0.0f, 0.5f, 0.0f});
            area->trashTargets.emplace_back(bin);
        }
        worker = AddStaff<game::Worker>(scene, area, kAway, {"Syringer", "Drug"});
    }
    // Takes no step, so the bed is not among the free beds until the world next steps. Callers
    // that depend on it being free step first, or call a helper that does.
    game::Bed* Bed(int i) { return AddBed(scene, area, "Bed" + std::to_string(i), game::BedType::Virus, BedAt(i)); }
    // A bed with a patient asking for `request`.
    game::Bed* OccupiedBed(int i, Request request) {
        game::Bed* bed = Bed(i);
        world.Step();  // the bed joins the free beds
        // The request is written after the bed is occupied, so the one the test asks for is the
        // one that stands.
        bed->OccupyBed();
        bed->requestType = request;
        return bed;
    }
    // Steps the world once, which also lets beds made just before join the free ones.
    game::SittingTrigger* Patient() {
        game::SittingTrigger* seat = AddSeat(scene, area, "Seat", game::CustomerType::FirstAid, kSeat);
        world.Step();
        seat->SitDown();
        return seat;
    }
    void StandAt(glm::vec3 at, double seconds) {
        worker->Object().SetPosition(at);
        world.StepSeconds(seconds);
    }
    // A bed asking for a Syringer that the worker, holding one, serves from the bed's service volume.
    game::Bed* ServedBed() {
        // The request has to come first: a worker that was never sent to fetch takes nothing at a
        // supply point. The 2 s cover the second until its first look and the pick-up itself, and
        // 0.1 s in the service volume is enough to start the service.
        game::Bed* bed = OccupiedBed(0, Request::Syringer);
        StandAt(kSyringers, 2.0);
        StandAt(BedAt(0) + kServiceOffset, 0.1);
        return bed;
    }
    // A visitor held at a desk of the room.
    game::Customer* HeldVisitor(glm::vec3 at) {
        game::Customer* visitor =
            AddSpawner(scene, at)->Object().FindChild("Visitor")->GetComponent<game::Customer>();
        visitor->Object().SetActive(true);
        visitor->Object().SetPosition(at);
        // A desk task depends on this flag: once it is cleared, the visitor is no longer a target.
        visitor->isActive = true;
        area->HoldCustomer(visitor);
        return visitor;
    }
    // Steps until the task `name` runs; false when it does not start within `limit` seconds.
    bool UntilTask(const std::string& name, double limit = 4.0) {
        for (double t = 0.0; t < limit; t += kFrame) {
            if (worker->IsOnTask() && worker->TaskName() == name) return true;
            world.Step();
        }
        return false;
    }
    // Thinks now, then steps until a task runs; the seconds that took.
    double SecondsUntilATask(double limit = 3.0) {
        // Counts from this call, whatever the worker was doing before. When no task starts, the
        // result is about `limit`, so a check for 1 s fails instead of hanging.
        worker->ThinkAndNext();
        double t = 0.0;
        for (; t < limit && !worker->IsOnTask(); t += kFrame) world.Step();
        return t;
    }

    GameWorld& world;
    engine::Scene& scene;
    game::Block* area;
    game::Worker* worker;
};

TEST(Worker, TheFirstLookComesOneSecondAfterThinking) {
    GameWorld world;
    Clinic clinic(world);
    clinic.OccupiedBed(0, Request::Syringer);
    // Long enough for a first search to have run its course, so the second measured below belongs
    // to the new call to ThinkAndNext and not to the worker's start.
    world.StepSeconds(2.0);
    EXPECT_NEAR(clinic.SecondsUntilATask(), 1.0, 1.5 * kFrame);
    EXPECT_EQ(clinic.worker->TaskName(), "NavTakeMedicateTool");
}

TEST(Worker, ThinkingTwiceRunsOneSearchAndTheFirstLookStillComesAfterOneSecond) {
    GameWorld world;
    Clinic clinic(world);
    world.StepSeconds(2.0);  // nothing to do: searching
    clinic.worker->ThinkAndNext();
    world.StepSeconds(0.2);
    clinic.worker->ThinkAndNext();
    // 0.2 + 0.55 = 0.75 s after the first call and 0.55 s after the second, so both are past the
    // 0.5 s delay, while neither search has reached its first look.
    world.StepSeconds(0.55);  // both "NextAction" calls are due by now
    EXPECT_TRUE(clinic.worker->IsFindingTargets());
    // Counting the routines the worker owns shows a doubled search that IsFindingTargets alone
    // would hide.
    EXPECT_EQ(world.Scene().Routines().CountOwnedBy(*clinic.worker), 1u) << "the second search must end at once";
}

TEST(Worker, ThinkingDuringASearchNeverStopsTheWorkerFromPlanning) {
    GameWorld world;
    Clinic clinic(world);
    // Interrupt the search again and again at different moments of its wait.
    for (double offset : {0.55, 0.6, 0.75, 0.95, 1.2, 0.7}) {
        SCOPED_TRACE(offset);
        clinic.worker->ThinkAndNext();
        world.StepSeconds(offset);
    }
    EXPECT_FALSE(clinic.worker->IsOnTask());
    clinic.OccupiedBed(0, Request::Drug);
    EXPECT_NEAR(clinic.SecondsUntilATask(), 1.0, 1.5 * kFrame);
    EXPECT_EQ(clinic.worker->TaskName(), "NavTakeMedicateTool");
}

TEST(Worker, ATaskReAimsEveryHalfSecondAtATargetThatMoves) {
    GameWorld world;
    Clinic clinic(world);
    engine::SceneObject* floor = world.Scene().CreateObject("Floor");
    auto* mesh = floor->AddComponent<engine::NavFloor>();
    mesh->size = {120.0f, 0.2f, 120.0f};
    mesh->center = {0.0f, -0.1f, 0.0f};
    // Only with an agent is there a destination to read, and the agent needs the floor to walk on.
    clinic.worker->myAgent = clinic.worker->Object().AddComponent<engine::NavAgent>();
    clinic.Bed(0);
    game::Customer* visitor = clinic.HeldVisitor({40.0f, 0.0f, 40.0f});
    ASSERT_TRUE(clinic.UntilTask("NavTakeCustomerFromReceptionDesk"));
    const engine::NavAgent& agent = *clinic.worker->myAgent;
    // The visitor walks off at 3 units/s; the worker's aim follows it only at its re-aims.
    std::vector<double> aims;
    // Taken after the task has started, so the loop records later changes of aim and not the first
    // one.
    glm::vec3 aimedAt = agent.Destination();
    // 180 frames of 0.05 units are 3 s and 9 units. With a re-aim every 30 frames the aim jumps
    // about 1.5 units at a time, far above the 0.01 that counts as unchanged.
    for (int frame = 1; frame <= 180; ++frame) {
        visitor->Object().SetPosition(visitor->Object().Position() + glm::vec3(0.05f, 0.0f, 0.0f));
        world.Step();
        if (glm::distance(agent.Destination(), aimedAt) < 0.01f) continue;
        aimedAt = agent.Destination();
        aims.push_back(frame * kFrame);
    }
    // Three seconds hold about six re-aims; asking for five leaves room for where the first one
    // falls.
    ASSERT_GE(aims.size(), 5u);
    // Compares neighbours only, because the time before the first recorded re-aim depends on when
    // the loop began.
    for (size_t i = 1; i < aims.size(); ++i) EXPECT_NEAR(aims[i] - aims[i - 1], 0.5, 1.5 * kFrame) << "re-aim " << i;
    EXPECT_LT(glm::distance(clinic.worker->Object().Position(), glm::vec3(40.0f, 0.0f, 40.0f)), 20.0f)
        << "the worker never walked";
}

TEST(Worker, WalksAtTheAreasWorkingSpeedAndTakesAnUpgradeAtItsNextTask) {
    for (const auto& [level, speed] : {std::pair{1, 1.0f}, {2, 1.3f}, {3, 1.6f}, {4, 2.0f}}) {
        SCOPED_TRACE(level);
        GameWorld world;
        game::save::WriteUpgradeLevel(world.store, "FirstAid", game::save::kWorkingSpeed, level);
        Clinic clinic(world);
        clinic.worker->myAgent = clinic.worker->Object().AddComponent<engine::NavAgent>();
        // One step is enough for the worker to take over the speed, before it has any task.
        world.Step();
        EXPECT_FLOAT_EQ(clinic.worker->myAgent->speed, speed);
    }
    GameWorld world;
    Clinic clinic(world);
    clinic.worker->myAgent = clinic.worker->Object().AddComponent<engine::NavAgent>();
    // Agent and obstacle take turns: the obstacle is on while the worker stands, the agent while
    // it is on a task.
    clinic.worker->navObstacle = clinic.worker->Object().AddComponent<engine::NavObstacle>();
    clinic.OccupiedBed(0, Request::Drug);
    world.StepSeconds(0.5);
    EXPECT_FALSE(clinic.worker->myAgent->Enabled()) << "thinking, it stands";
    EXPECT_TRUE(clinic.worker->navObstacle->Enabled());
    ASSERT_TRUE(clinic.UntilTask("NavTakeMedicateTool"));
    EXPECT_TRUE(clinic.worker->myAgent->Enabled()) << "on a task, it walks";
    EXPECT_FALSE(clinic.worker->navObstacle->Enabled());
    // Raises level 1 to level 2, so the speed should go from 1.0 to 1.3, but only when a task
    // starts.
    clinic.area->IncreaseUpgradeLevel(game::save::kWorkingSpeed);
    world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(clinic.worker->myAgent->speed, 1.0f) << "the task under way keeps its speed";
    // Breaks off the current task, so the next one begins with the new level.
    clinic.worker->ThinkAndNext();
    ASSERT_TRUE(clinic.UntilTask("NavTakeMedicateTool"));
    EXPECT_FLOAT_EQ(clinic.worker->myAgent->speed, 1.3f);
}

TEST(Worker, EveryTaskNoticesAtItsNextReAimThatItsTargetIsGoneAndPlansAgain) {
    using Breaker = std::function<void()>;
    // A row works in two halves: `setUp` arranges the room so that `task` is the next one chosen,
    // and the function it returns spoils the target later, in the middle of that task. `stillHeld`
    // is how many things the worker should have in its hands afterwards.
    struct Row {
        std::string task;
        std::function<Breaker(Clinic&)> setUp;  // returns what makes the target useless
        size_t stillHeld;
    };
    const std::vector<Row> rows = {
        {"NavTakeCustomerFromChairs",
         [](Clinic& c) -> Breaker {
             c.Bed(0);
             game::SittingTrigger* seat = c.Patient();
             return [seat] { seat->FreeSeat(); };  // another worker was quicker
         },
         0},
        {"NavTakeCustomerFromReceptionDesk",
         [](Clinic& c) -> Breaker {
             c.Bed(0);
             game::Customer* visitor = c.HeldVisitor(kSeat);
             return [visitor] { visitor->isActive = false; };  // escorted away
         },
         0},
        {"NavBringCustomerToBed",
         [](Clinic& c) -> Breaker {
             game::Bed* bed = c.Bed(0);
             // Patient steps the world, so the bed is already free when the worker reaches the
             // seat; without a free bed it would not take the patient.
             c.Patient();
             c.StandAt(kSeat, 0.2);
             // Moved away before the task starts, so that the worker is not standing where it
             // could finish at once.
             c.worker->Object().SetPosition(kAway);
             return [bed] { bed->OccupyBed(); };  // the player laid a patient there first
         },
         1},
        {"NavTakeMedicateTool",
         [](Clinic& c) -> Breaker {
             c.OccupiedBed(0, Request::Syringer);
             // Index 0 is the Syringer point, because the Clinic constructor adds it before the
             // Drug point.
             engine::Ref<engine::SceneObject> point = c.area->objTargets[0];
             return [&c, point] { c.scene.Destroy(point.Get()); };
         },
         0},
        {"NavBringMedicateToolToBed",
         [](Clinic& c) -> Breaker {
             game::Bed* bed = c.OccupiedBed(0, Request::Syringer);
             c.StandAt(kSyringers, 2.0);
             c.worker->Object().SetPosition(kAway);
             // Created during setup, so the breaker does nothing but start the service.
             engine::SceneObject* player = c.scene.CreateObject("Player");
             return [bed, player] { bed->StartMedicate(player); };  // the player serves it first
         },
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.task);
        GameWorld world;
        Clinic clinic(world);
        // The breakers hold pointers and references into this clinic, so each is used up inside
        // its own pass of the loop.
        const Breaker breakIt = row.setUp(clinic);
        ASSERT_TRUE(clinic.UntilTask(row.task));
        world.StepSeconds(0.2);  // between two re-aims
        ASSERT_TRUE(clinic.worker->IsOnTask());
        breakIt();
        double noticed = 0.0;
        // 0.2 s of the half second have already passed, so the target is normally missed after
        // about 0.3 s; the bound allows a full interval.
        for (; noticed < 2.0 && clinic.worker->IsOnTask(); noticed += kFrame) world.Step();
        EXPECT_LE(noticed, 0.5 + 1.5 * kFrame);
        double replanned = 0.0;
        // Goes on counting from the moment the task ended, so this measures only the pause before
        // the next search.
        for (; replanned < 2.0 && !clinic.worker->IsFindingTargets(); replanned += kFrame) world.Step();
        EXPECT_NEAR(replanned, 0.5, 1.5 * kFrame) << "the next search starts 0.5 s after the task ends";
        EXPECT_EQ(clinic.worker->Carried().size(), row.stillHeld);
    }
}

TEST(Worker, FetchesNewPatientsOnlyWhileFreeBedsOutnumberOccupiedOnes) {
    struct Row {
        int free, occupied;
        std::string task;
    };
    // An equal number is not enough. With 2 free and 2 occupied the worker fetches a tool; with 3
    // free and 2 occupied it fetches the patient. One free bed and none occupied is the smallest
    // case that passes.
    for (const Row& row : {Row{2, 2, "NavTakeMedicateTool"}, Row{3, 2, "NavTakeCustomerFromChairs"},
                           Row{1, 0, "NavTakeCustomerFromChairs"}, Row{1, 1, "NavTakeMedicateTool"}}) {
        SCOPED_TRACE(std::to_string(row.free) + " free, " + std::to_string(row.occupied) + " occupied");
        GameWorld world;
        Clinic clinic(world);
        for (int i = 0; i < row.occupied; ++i) clinic.OccupiedBed(i, Request::Syringer);
        // Free beds are numbered after the occupied ones: with 2 occupied and 3 free, beds 0 and 1
        // are taken and 2, 3 and 4 are free, so no two share a place.
        for (int i = 0; i < row.free; ++i) clinic.Bed(row.occupied + i);
        clinic.Patient();
        world.Step();
        // Guards the premise: if a bed had not joined the free ones, the task below would be
        // chosen from the wrong counts.
        ASSERT_EQ(clinic.area->waitingBeds.size(), static_cast<size_t>(row.free));
        clinic.SecondsUntilATask();
        EXPECT_EQ(clinic.worker->TaskName(), row.task);
    }
}

TEST(Worker, SeatedPatientsGoBeforeVisitorsHeldAtADesk) {
    for (bool seated : {true, false}) {
        SCOPED_TRACE(seated ? "a seated patient too" : "only a held visitor");
        GameWorld world;
        Clinic clinic(world);
        clinic.Bed(0);
        // The held visitor is there in both passes, so the seated patient is the only thing that
        // can change the choice.
        clinic.HeldVisitor(kAway);
        if (seated) clinic.Patient();
        clinic.SecondsUntilATask();
        EXPECT_EQ(clinic.worker->TaskName(),
                  seated ? "NavTakeCustomerFromChairs" : "NavTakeCustomerFromReceptionDesk");
    }
}

TEST(Worker, WithoutBedsAWorkerNeverStartsATask) {
    GameWorld world;
    Clinic clinic(world);
    clinic.Patient();
    // Time for several looks: the worker keeps searching although a patient sits there, since
    // there is no bed to bring the patient to.
    world.StepSeconds(5.0);
    EXPECT_FALSE(clinic.worker->IsOnTask());
    EXPECT_EQ(clinic.worker->TaskName(), "");
    EXPECT_TRUE(clinic.worker->IsFindingTargets());
}

TEST(Worker, ABinLeavesACarriedPatientInTheHands) {
    GameWorld world;
    Clinic clinic(world);
    clinic.Bed(0);
    clinic.Patient();
    clinic.StandAt(kSeat, 0.2);
    ASSERT_TRUE(clinic.worker->IsCarryingPerson());
    // The same second in the bin is enough to get rid of a tool in the tests below, so a patient
    // still held was kept on purpose.
    clinic.StandAt(kBin, 1.0);
    EXPECT_EQ(clinic.worker->Carried().size(), 1u);
    EXPECT_EQ(clinic.worker->CarryType(), Carry::Person_Virus);
}

TEST(Worker, TakesOneItemPerPickUpAtEveryCapacityLevel) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        GameWorld world;
        game::save::WriteUpgradeLevel(world.store, "FirstAid", game::save::kPlayerCapacity, level);
        Clinic clinic(world);
        clinic.OccupiedBed(0, Request::Syringer);
        // The worker is sent about 1 s in, which leaves some 3 s at the stand in which a larger
        // capacity could show.
        clinic.StandAt(kSyringers, 4.0);  // sent to the Syringer point it already stands at
        EXPECT_EQ(clinic.worker->Carried().size(), 1u);
        EXPECT_EQ(clinic.worker->CarryType(), Carry::Syringer);
    }
}

TEST(Worker, APickUpEndedByThinkingStartsAgainWhileTheWorkerStillStandsThere) {
    GameWorld world;
    Clinic clinic(world);
    clinic.OccupiedBed(0, Request::Syringer);
    ASSERT_TRUE(clinic.UntilTask("NavTakeMedicateTool"));
    clinic.StandAt(kSyringers, 2 * kFrame);  // the pick-up has started; no item flies yet
    clinic.worker->ThinkAndNext();
    // Covers the second until the next look and the new pick-up. The worker never leaves the
    // volume, so the second start cannot depend on entering it.
    world.StepSeconds(3.0);
    EXPECT_EQ(clinic.worker->Carried().size(), 1u) << "stands at the supply point for good";
}

TEST(Worker, AWorkerNeverSentToFetchTakesNothing) {
    GameWorld world;
    Clinic clinic(world);
    // As long as in the capacity test, where one item is taken; the one difference is that no bed
    // asks for anything here.
    clinic.StandAt(kSyringers, 4.0);
    EXPECT_TRUE(clinic.worker->Carried().empty());
    EXPECT_EQ(clinic.worker->CarryType(), Carry::None);
}

TEST(Worker, AToolNoOccupiedBedAsksForGoesToTheBinWhileOtherRequestsWait) {
    GameWorld world;
    Clinic clinic(world);
    game::Bed* first = clinic.OccupiedBed(0, Request::Syringer);
    clinic.StandAt(kSyringers, 2.0);
    ASSERT_EQ(clinic.worker->CarryType(), Carry::Syringer);
    first->StartMedicate(nullptr);  // served without the worker
    clinic.OccupiedBed(1, Request::Drug);
    // The first bed has to finish its treatment before its request is gone, and then the worker
    // has to plan again. The check that the bed is empty comes first, because the rule looks at
    // occupied beds.
    world.StepSeconds(7.0);
    ASSERT_FALSE(first->isFull);
    EXPECT_EQ(clinic.worker->TaskName(), "NavThrowMedicateTool") << "kept a Syringer while a bed waits for a Drug";
    clinic.StandAt(kBin, 1.0);
    EXPECT_TRUE(clinic.worker->Carried().empty());
}

TEST(Worker, AToolLostInABinOnTheWayEndsTheBringTask) {
    GameWorld world;
    Clinic clinic(world);
    clinic.OccupiedBed(0, Request::Syringer);
    clinic.StandAt(kSyringers, 2.0);
    clinic.worker->Object().SetPosition(kAway);
    ASSERT_TRUE(clinic.UntilTask("NavBringMedicateToolToBed"));
    // 0.6 s is longer than one re-aim interval, so the task also gets to notice its empty hands.
    clinic.StandAt(kBin, 0.6);  // walks through the bin on its way
    clinic.worker->Object().SetPosition(kAway);
    ASSERT_TRUE(clinic.worker->Carried().empty());
    // At most 0.5 s to the re-aim, 0.5 s to the next search and 0.5 s to its first look make 1.5
    // s, so 2 s are enough.
    EXPECT_TRUE(clinic.UntilTask("NavTakeMedicateTool", 2.0)) << "walks on to the bed with nothing to bring";
}

TEST(Worker, SentToABinItAlreadyStandsInItThrowsThere) {
    GameWorld world;
    Clinic clinic(world);
    // A Syringer stand reaching into the bin: the worker takes one while inside the bin,
    // then the stand goes (it would only hand out the next one).
    engine::SceneObject* stand = AddPickUp(world.Scene(), clinic.area, "Syringer", kBin);
    game::Bed* bed = clinic.OccupiedBed(0, Request::Syringer);
    ASSERT_TRUE(clinic.UntilTask("NavTakeMedicateTool"));
    // The bin and the stand share this spot. The tool has to survive here while a bed still wants
    // it, or the assertion below stops the test.
    clinic.StandAt(kBin, 1.0);
    ASSERT_EQ(clinic.worker->CarryType(), Carry::Syringer);
    world.Scene().Destroy(stand);
    bed->StartMedicate(nullptr);  // treated without the worker: the Syringer is wanted by nobody
    // The worker never leaves the bin, so no new entry can set off the throw; it has to come from
    // being sent there.
    world.StepSeconds(8.0);
    ASSERT_FALSE(bed->isFull);
    EXPECT_TRUE(clinic.worker->Carried().empty()) << "stands in the bin holding the tool for good";
}

TEST(Worker, WithoutABinAnUnwantedToolIsDroppedAndTheWorkerPlansOn) {
    GameWorld world;
    Clinic clinic(world, false);
    game::Bed* bed = clinic.OccupiedBed(0, Request::Drug);
    clinic.StandAt(kDrugs, 2.0);
    ASSERT_EQ(clinic.worker->CarryType(), Carry::Drug);
    // Off the Drug stand, so that the worker cannot pick up another one after dropping the first.
    clinic.worker->Object().SetPosition(kAway);
    bed->StartMedicate(nullptr);
    world.StepSeconds(8.0);
    EXPECT_TRUE(clinic.worker->Carried().empty());
    EXPECT_TRUE(clinic.worker->IsFindingTargets());
}

TEST(Worker, TakesAPatientOffASeatOnlyWhileABedIsFree) {
    for (bool bedFree : {false, true}) {
        SCOPED_TRACE(bedFree ? "a free bed" : "every bed occupied");
        GameWorld world;
        Clinic clinic(world);
        if (bedFree)
            clinic.Bed(0);
        else
            clinic.OccupiedBed(0, Request::Syringer);
        game::SittingTrigger* seat = clinic.Patient();
        clinic.StandAt(kSeat, 0.3);
        // A seat stays active while its patient sits there, so both checks turn on the free bed:
        // with none, the patient stays and the hands stay empty.
        EXPECT_EQ(seat->isActive, !bedFree);
        EXPECT_EQ(clinic.worker->IsCarryingPerson(), bedFree);
    }
}

TEST(Worker, ServesAtTheBedUntilItCompletesThenThinksAgain) {
    GameWorld world;
    Clinic clinic(world);
    game::Bed* bed = clinic.ServedBed();
    EXPECT_TRUE(clinic.worker->isMedicating);
    EXPECT_TRUE(bed->isMedicating);
    // Long enough for the treatment to complete. The end of it empties the bed, clears the
    // worker's flag, uses up the tool and counts one task done.
    world.StepSeconds(2.2);
    EXPECT_FALSE(bed->isFull);
    EXPECT_FALSE(clinic.worker->isMedicating);
    EXPECT_TRUE(clinic.worker->Carried().empty());
    EXPECT_EQ(clinic.worker->TasksDone(), 1);
}

TEST(Worker, ABedPausedByAnotherCarrierIsServedAgainWhileTheWorkerStays) {
    GameWorld world;
    Clinic clinic(world);
    game::Bed* bed = clinic.ServedBed();
    // Called on the bed directly, yet it has to clear the worker's flag too, or the worker would
    // believe it is still serving.
    bed->StopMedicate();  // someone else left the service volume
    EXPECT_FALSE(clinic.worker->isMedicating);
    // The worker neither leaves nor enters the volume here, so only its staying there can restart
    // the service.
    world.StepSeconds(0.1);
    EXPECT_TRUE(bed->isMedicating) << "the staying worker starts the service again";
    EXPECT_TRUE(clinic.worker->isMedicating);
}

TEST(Worker, AServiceTakenOverByAnotherCarrierLeavesTheWorkerPlanningNotStanding) {
    GameWorld world;
    Clinic clinic(world);
    game::Bed* bed = clinic.ServedBed();
    ASSERT_TRUE(clinic.worker->isMedicating);
    // Someone else leaves the volume and another carrier starts serving before
    // the worker's next staying step: the bed no longer wants the worker.
    bed->StopMedicate();
    bed->StartMedicate(world.Scene().CreateObject("OtherCarrier"));
    // Covers the rest of the treatment and then the worker's own planning, which has to begin
    // without the bed calling it back.
    world.StepSeconds(4.0);  // the bed completes; the tool is now unwanted
    ASSERT_FALSE(bed->isFull);
    EXPECT_FALSE(clinic.worker->isMedicating);
    EXPECT_EQ(clinic.worker->TaskName(), "NavThrowMedicateTool") << "stood at the bed for good";
}

TEST(Worker, WalkingThroughABedAnotherCarrierServesDoesNotPauseIt) {
    GameWorld world;
    Clinic clinic(world);
    game::Bed* bed = clinic.OccupiedBed(0, Request::Syringer);
    engine::SceneObject* other = world.Scene().CreateObject("OtherCarrier");
    // The other carrier serves before the worker arrives, so the worker's entry must not take over
    // and its exit must not stop a service it did not start.
    bed->StartMedicate(other);
    clinic.StandAt(BedAt(0) + kServiceOffset, 0.2);
    // Both stops add up to 0.4 s, too short for the treatment to complete, so a bed that is no
    // longer serving was interrupted.
    clinic.StandAt(kAway, 0.2);
    EXPECT_TRUE(bed->isMedicating);
}

}  // namespace
