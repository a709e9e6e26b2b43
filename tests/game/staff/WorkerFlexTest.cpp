/*
 * Puts a food-court runner into trigger volumes by hand, steps simulated time and checks what it
 * holds, which seats it serves and which task it starts next. A test makes a GameWorld first and a
 * FoodCourt on top of it, since the fixture keeps references into that world. Seats are added
 * while the world runs, so the order of the calls decides which orders the runner can know of when
 * it looks for work.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/staff/WorkerFlex.h"
#include "tests/game/GameWorld.h"
#include "tests/game/staff/StaffBuilders.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;
using Carry = game::WorkerFlexCarryObjType;
using Order = game::SeatRequestType;

const glm::vec3 kAway{50.0f, 0.0f, 50.0f};
const glm::vec3 kColas{0.0f, 0.0f, 0.0f};
const glm::vec3 kDonuts{0.0f, 0.0f, 10.0f};

// The lobby with its food court: Cola and Donut stands, seats, a bin, a runner away from it all.
struct FoodCourt {
    explicit FoodCourt(GameWorld& world) : world(world), scene(world.Scene()) {
        area = AddArea(scene, "CheckinLobby");
        // A stand is two objects at one spot: the fetch point listed in `objTargets` and the
        // pick-up volume that hands out the item.
        AddFetchPoint(scene, area, "Cola", kColas);
        AddFetchPoint(scene, area, "Donut", kDonuts);
        AddPickUp(scene, area, "Cola", kColas);
        AddPickUp(scene, area, "Donut", kDonuts);
        engine::SceneObject* bin = AddVolume(scene, "BinTrigger", "Trigger", {0.0f, 0.0f, -10.0f}, &area->Object());
        scene.CreateObject("Hole", bin);
        area->trashTargets.emplace_back(bin);
        runner = AddStaff<game::WorkerFlex>(scene, area, kAway, {"Hamburger", "Cola", "Donut"});
    }
    // Takes one world step between creating the seat and sitting down, so a call also moves the
    // runner's clock on. The order is written after SitDown, so the one the test asks for is the
    // one that stands.
    game::SittingTrigger* Seat(const std::string& name, game::CustomerType kind, glm::vec3 at, Order order) {
        game::SittingTrigger* seat = AddSeat(scene, area, name, kind, at);
        world.Step();
        seat->SitDown();
        seat->requestType = order;
        return seat;
    }
    void StandAt(glm::vec3 at, double seconds) {
        runner->Object().SetPosition(at);
        world.StepSeconds(seconds);
    }
    // Steps until the task `name` runs; false when it does not start within `limit` seconds.
    bool UntilTask(const std::string& name, double limit = 4.0) {
        // Looks before it steps: a task already running returns true and costs no simulated time.
        for (double t = 0.0; t < limit; t += kFrame) {
            if (runner->IsOnTask() && runner->TaskName() == name) return true;
            world.Step();
        }
        return false;
    }
    GameWorld& world;
    engine::Scene& scene;
    game::Block* area;
    game::WorkerFlex* runner;
};

TEST(WorkerFlex, ServesOnlyAFastFoodSeatAskingForWhatItHolds) {
    GameWorld world;
    FoodCourt court(world);
    const game::CustomerType fastFood = game::CustomerType::FastFood;
    game::SittingTrigger* cola = court.Seat("ColaSeat", fastFood, {20.0f, 0.0f, 0.0f}, Order::Cola);
    court.StandAt(kColas, 2.0);
    ASSERT_EQ(court.runner->CarryType(), Carry::Cola);
    // The other two seats appear only once the Cola is in hand, so the fetch can only have been
    // for the first order. They are visited first because a served seat empties the hands.
    game::SittingTrigger* donut = court.Seat("DonutSeat", fastFood, {30.0f, 0.0f, 0.0f}, Order::Donut);
    game::SittingTrigger* waiting = court.Seat("Waiting", game::CustomerType::None, {40.0f, 0.0f, 0.0f}, Order::Cola);
    court.StandAt({30.0f, 0.0f, 0.0f}, 0.3);
    EXPECT_TRUE(donut->isActive) << "a Donut seat took a Cola";
    // This seat asks for a Cola, just what the runner holds, so only its customer type can make it
    // refuse.
    court.StandAt({40.0f, 0.0f, 0.0f}, 0.3);
    EXPECT_TRUE(waiting->isActive) << "a waiting seat took food";
    court.StandAt({20.0f, 0.0f, 0.0f}, 0.3);
    EXPECT_FALSE(cola->isActive);
    EXPECT_TRUE(court.runner->Carried().empty());
    EXPECT_EQ(court.runner->TasksDone(), 1);
}

TEST(WorkerFlex, WaitingSeatsGiveARunnerNothingToFetch) {
    GameWorld world;
    FoodCourt court(world);
    court.Seat("Waiting1", game::CustomerType::None, {20.0f, 0.0f, 0.0f}, Order::None);
    court.Seat("Waiting2", game::CustomerType::None, {30.0f, 0.0f, 0.0f}, Order::None);
    world.StepSeconds(5.0);
    EXPECT_FALSE(court.runner->IsOnTask());
    EXPECT_EQ(court.runner->TaskName(), "");
    court.Seat("Order", game::CustomerType::FastFood, {40.0f, 0.0f, 0.0f}, Order::Donut);
    // One second is enough for a runner that is already searching to look again.
    world.StepSeconds(1.0);
    EXPECT_EQ(court.runner->TaskName(), "NavTakeObject") << "the one order is found at the next look";
}

TEST(WorkerFlex, ASeatServedFirstBySomeoneElseEndsTheBringTaskAtTheNextReAimAndTheFoodGoesOnOrIntoTheBin) {
    struct Row {
        Order nextOrder;
        std::string nextTask;
    };
    for (const Row& row : {Row{Order::Cola, "NavBringObjectToCustomer"}, Row{Order::Donut, "NavThrowMedicateTool"}}) {
        SCOPED_TRACE(row.nextTask);
        GameWorld world;
        FoodCourt court(world);
        const game::CustomerType fastFood = game::CustomerType::FastFood;
        game::SittingTrigger* seat = court.Seat("Seat", fastFood, {20.0f, 0.0f, 0.0f}, Order::Cola);
        court.StandAt(kColas, 2.0);
        ASSERT_EQ(court.runner->CarryType(), Carry::Cola);
        // Off the stand, so that the task has to start from a distance.
        court.runner->Object().SetPosition(kAway);
        ASSERT_TRUE(court.UntilTask("NavBringObjectToCustomer"));
        // Lands between two re-aims, so the change below is not seen at once.
        world.StepSeconds(0.2);
        seat->ServiceCustomerRequest(nullptr);  // someone else was quicker
        // Added after the first seat is served: the running task can only belong to that first
        // seat.
        court.Seat("Next", fastFood, {30.0f, 0.0f, 0.0f}, row.nextOrder);
        double noticed = 0.0;
        for (; noticed < 2.0 && court.runner->IsOnTask(); noticed += kFrame) world.Step();
        // Half a second is the longest wait for a re-aim; the 1.5 frames allow for counting in
        // whole steps.
        EXPECT_LE(noticed, 0.5 + 1.5 * kFrame);
        EXPECT_EQ(court.runner->CarryType(), Carry::Cola);
        // A Cola is kept for the next Cola order; while only a Donut waits it goes into the bin.
        EXPECT_TRUE(court.UntilTask(row.nextTask, 1.2));
    }
}

}  // namespace
