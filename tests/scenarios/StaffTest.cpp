// Hired staff at work on the real game scene, headless on game time: a save
// prepared with the areas open and staff hired, then the staff left alone.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Volume.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/player/PlayerController.h"
#include "game/staff/Worker.h"
#include "game/staff/WorkerFlex.h"
#include "game/staff/WorkerSimple.h"
#include "game/stations/Bed.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/SittingTrigger.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::All;
using scenario::GameScene;

// A save with `unlocked` objects open and `hired` staff per area.
struct Staffed {
    // Builds the whole world in one go: the store is filled first, because the load that follows
    // is what reads it. The result goes into `loaded` since a gtest ASSERT cannot be used in a
    // constructor; each test asserts it before touching the scene.
    Staffed(std::vector<std::string> unlocked, std::vector<std::pair<std::string, int>> hired) {
        for (const std::string& key : unlocked) game.store.SetInt(key, 1);
        // An entry such as {"FirstAid", 1} becomes the key "FirstAid_workers" with the value 1.
        for (const auto& [area, count] : hired) game.store.SetInt(area + "_workers", count);
        loaded = game.Load();
        game.Step();
    }
    // Takes an area's name without the slash, as a root object of the scene. The object and its
    // Block must exist, since the result is dereferenced unchecked; the same holds for `At` with
    // its full path.
    game::Block& Area(const std::string& name) { return *game.Scene().Find("/" + name)->GetComponent<game::Block>(); }
    template <class T>
    T& At(const std::string& path) {
        return *game.Scene().Find(path)->GetComponent<T>();
    }
    // Tests `done` before each frame, so a condition that already holds costs no game time, and
    // once more at the end, so one met on the very last frame still counts.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0.0; t < seconds && !done(); t += scenario::kFrame) game.Step();
        return done();
    }
    int32_t Cash() { return game::PlayerController::In(game.Scene())->cashAmount; }

    GameScene game;
    bool loaded = false;
};

// This is a save key and not a scene path: the constructor writes it to the store as 1, while the
// two paths below are looked up in the loaded scene.
const std::vector<std::string> kClinicOpen = {"FirstAid Ward"};
const std::string kSeat1 = "/FirstAid/Ward/Clinic/WaitBench/Seats/Seat1";
const std::string kBed1 = "/FirstAid/Ward/Clinic/VirusBed1";

// Follows one patient through the worker's whole round. Each stage waits on its own flag with its
// own time limit, so a failure names the stage that stalled.
TEST(Staff, AHiredWorkerCarriesAPatientToAVirusBedFetchesItsToolServesItAndTheBedPays) {
    Staffed world(kClinicOpen, {{"FirstAid", 1}});
    ASSERT_TRUE(world.loaded);
    auto& worker = world.At<game::Worker>("/FirstAid/Worker1");
    ASSERT_TRUE(worker.Object().ActiveInHierarchy()) << "one hire switches one worker on";
    EXPECT_FALSE(world.game.Scene().Find("/FirstAid/Worker2")->ActiveSelf());
    auto& seat = world.At<game::SittingTrigger>(kSeat1);
    auto& bed = world.At<game::Bed>(kBed1);
    // Seats a patient directly instead of waiting for one to arrive, which fixes the moment the
    // worker's job begins.
    seat.SitDown();
    const int32_t cashBefore = world.Cash();

    ASSERT_TRUE(world.StepUntil([&] { return !seat.isActive; }, 20.0)) << "the patient stays on its seat";
    EXPECT_TRUE(worker.IsCarryingPerson());
    // The animator is read one frame after the patient left the seat, which leaves the worker an
    // update in which to set its "Carry" flag.
    world.game.Step();
    ASSERT_TRUE(worker.anim);
    EXPECT_TRUE(worker.anim->GetBool("Carry")) << "carries with empty-handed arms";
    ASSERT_TRUE(world.StepUntil([&] { return bed.isFull; }, 20.0)) << "the patient never reaches the bed";
    // Copied while the bed is full, so the waits and messages below keep comparing with what this
    // patient asked for even if the bed's own field changes.
    const game::Bed::RequestType request = bed.requestType;
    ASSERT_TRUE(request == game::Bed::RequestType::Syringer || request == game::Bed::RequestType::Drug);
    // The carried type and the request belong to two different enums, so `SameMember` does the
    // matching rather than a plain comparison.
    ASSERT_TRUE(world.StepUntil([&] { return game::SameMember(worker.CarryType(), request); }, 20.0))
        << "the worker never fetched " << game::TextOf(request);
    ASSERT_TRUE(world.StepUntil([&] { return worker.isMedicating; }, 20.0)) << "the worker never served the bed";
    ASSERT_TRUE(world.StepUntil([&] { return !bed.isFull; }, 5.0)) << "the service never completed";
    // Polled instead of checked at once, because the money may arrive some frames after the bed
    // empties. Only the lower bound of 5 is fixed.
    EXPECT_TRUE(world.StepUntil([&] { return world.Cash() >= cashBefore + 5; }, 2.0)) << "the bed did not pay";
    world.game.StepSeconds(1.0);
    EXPECT_TRUE(worker.Carried().empty()) << "the bed did not take the tool";
    EXPECT_FALSE(worker.anim->GetBool("Carry"));
    EXPECT_EQ(worker.CarryType(), game::Worker::CarryObjType::None);
    EXPECT_FALSE(worker.isMedicating);
    // The count is exact: fetching the tool happens between laying the patient down and serving,
    // yet adds no task of its own.
    EXPECT_EQ(worker.TasksDone(), 3) << "patient taken, laid down, served";
}

TEST(Staff, AFoodRunnerServesAFastFoodOrder) {
    Staffed world({"CheckinLobby FastFood"}, {{"CheckinLobby", 1}});
    ASSERT_TRUE(world.loaded);
    auto& runner = world.At<game::WorkerFlex>("/CheckinLobby/FastFood/FoodCourt/FoodRunner1");
    ASSERT_TRUE(runner.Object().ActiveInHierarchy());
    auto& seat = world.At<game::SittingTrigger>("/CheckinLobby/FastFood/FoodCourt/FoodTable2/Seats/Seat1");
    seat.SitDown();
    // The order must exist as soon as the seat is taken, as no frame is stepped between `SitDown`
    // and the check below.
    const game::SittingTrigger::RequestType order = seat.requestType;
    ASSERT_NE(order, game::SittingTrigger::RequestType::None);
    const int32_t cashBefore = world.Cash();

    ASSERT_TRUE(world.StepUntil([&] { return game::SameMember(runner.CarryType(), order); }, 20.0))
        << "the runner never fetched " << game::TextOf(order);
    ASSERT_TRUE(world.StepUntil([&] { return !seat.isActive; }, 20.0)) << "the order was never served";
    EXPECT_TRUE(world.StepUntil([&] { return world.Cash() >= cashBefore + 5; }, 2.0)) << "the seat did not pay";
    world.game.StepSeconds(0.1);
    EXPECT_TRUE(runner.Carried().empty());
    // Fetching the food and serving it count together as one task.
    EXPECT_EQ(runner.TasksDone(), 1);
}

TEST(Staff, APassportRunnerBringsAPassportToTheDeskWhoseVisitorWaits) {
    Staffed world({}, {{"TicketCounter", 1}});
    ASSERT_TRUE(world.loaded);
    auto& runner = world.At<game::WorkerSimple>("/TicketCounter/PassportRunner1");
    auto& officer = world.At<game::Officer>("/TicketCounter/Officer1");
    game::Block& counter = world.Area("TicketCounter");
    ASSERT_TRUE(world.StepUntil([&] { return officer.isMissingPartport; }, 30.0)) << "no visitor reached the desk";
    // Keeps hold of the visitor now, because the queue is expected to be empty once the passport
    // arrives and index 0 would then be invalid. Reading it here is valid only after the desk has
    // reported a waiting visitor.
    engine::Ref<game::Customer> visitor(counter.waitingCustomers[0].Get());
    const int32_t cashBefore = world.Cash();

    ASSERT_TRUE(world.StepUntil([&] { return !officer.isMissingPartport; }, 30.0)) << "no passport came";
    EXPECT_TRUE(counter.waitingCustomers.empty());
    ASSERT_TRUE(visitor);
    EXPECT_EQ(visitor->status, game::Customer::kNoIssue);
    EXPECT_TRUE(world.StepUntil([&] { return world.Cash() >= cashBefore + 5; }, 2.0)) << "the desk did not pay";
    // Only a lower bound, unlike the exact counts in the tests above: the test does not depend on
    // how many rounds the runner has finished by now.
    EXPECT_GE(runner.TasksDone(), 1);
    world.game.StepSeconds(0.1);
    EXPECT_TRUE(runner.Carried().empty()) << "the desk did not take the passport";
}

TEST(Staff, TwoWorkersRacingForOneSeatBothEndWell) {
    Staffed world(kClinicOpen, {{"FirstAid", 2}});
    ASSERT_TRUE(world.loaded);
    auto& first = world.At<game::Worker>("/FirstAid/Worker1");
    auto& second = world.At<game::Worker>("/FirstAid/Worker2");
    auto& seat = world.At<game::SittingTrigger>(kSeat1);
    auto& bed = world.At<game::Bed>(kBed1);
    seat.SitDown();
    // Both see more free beds than occupied ones and head for the only patient.
    ASSERT_TRUE(world.StepUntil([&] { return first.IsOnTask() && second.IsOnTask(); }, 3.0));
    // Both must hold the same task at the same moment, otherwise there is no race and the checks
    // below would prove nothing.
    EXPECT_EQ(first.TaskName(), "NavTakeCustomerFromChairs");
    EXPECT_EQ(second.TaskName(), "NavTakeCustomerFromChairs");

    ASSERT_TRUE(world.StepUntil([&] { return !seat.isActive; }, 20.0));
    // On two booleans, "not equal" is an exclusive or: it fails when both carry the patient and
    // also when neither does.
    EXPECT_NE(first.IsCarryingPerson(), second.IsCarryingPerson()) << "exactly one takes the patient";
    ASSERT_TRUE(world.StepUntil([&] { return bed.isFull; }, 20.0));
    ASSERT_TRUE(world.StepUntil([&] { return !bed.isFull; }, 40.0)) << "the patient was never treated";
    // Whatever the other fetched goes into the bin once no bed asks for it.
    EXPECT_TRUE(world.StepUntil([&] { return first.Carried().empty() && second.Carried().empty(); }, 40.0))
        << "a worker kept an item nobody wants";
    world.game.StepSeconds(2.0);
    for (const game::Worker* worker : {&first, &second}) {
        EXPECT_FALSE(worker->isMedicating);
        // Checked after two more seconds of idling, so a worker left stuck by losing the race
        // shows up even though its hands are empty.
        EXPECT_TRUE(worker->IsFindingTargets()) << "a worker stopped planning";
    }
}

TEST(Staff, AWorkerHoldingAToolNoBedWantsThrowsItAwayOnceNoBedIsOccupied) {
    Staffed world(kClinicOpen, {{"FirstAid", 1}});
    ASSERT_TRUE(world.loaded);
    auto& worker = world.At<game::Worker>("/FirstAid/Worker1");
    auto& bed = world.At<game::Bed>(kBed1);
    // Fills the bed without using a seat, so the worker has no patient to carry and goes straight
    // for the tool.
    bed.OccupyBed();
    ASSERT_TRUE(world.StepUntil([&] { return worker.CarryType() != game::Worker::CarryObjType::None; }, 20.0));
    // The patient is treated without the worker (a service that runs by itself):
    // the tool in its hands is wanted by nobody.
    bed.StartMedicate(nullptr);
    ASSERT_TRUE(world.StepUntil([&] { return !bed.isFull; }, 8.0));
    // The limit is short because this only waits for the decision; the walk to the bin gets its
    // own 20 seconds below.
    ASSERT_TRUE(world.StepUntil([&] { return worker.TaskName() == "NavThrowMedicateTool"; }, 3.0));
    EXPECT_TRUE(world.StepUntil([&] { return worker.Carried().empty(); }, 20.0)) << "the tool never reached the bin";
    EXPECT_EQ(worker.CarryType(), game::Worker::CarryObjType::None);
}

TEST(Staff, InTheFullComplexNoStaffMemberSharesItsSpotWithAnotherCharacter) {
    GameScene game;
    const auto save = scenario::FullComplexSave();
    // Guards against an empty or truncated save, with which the crowding check could pass on a
    // nearly empty complex.
    ASSERT_GT(save.size(), 30u) << "the prepared save is missing";
    for (const auto& [key, value] : save) game.store.SetInt(key, value);
    ASSERT_TRUE(game.Load());
    game.Step();
    if (engine::SceneObject* tap = game.Scene().Find("/HUD/StartPanel/TapButton"))
        tap->GetComponent<engine::Button>()->onClick.Fire();
    std::vector<engine::SceneObject*> staff;
    for (auto* w : All<game::Worker>(game.Scene())) staff.push_back(&w->Object());
    for (auto* w : All<game::WorkerFlex>(game.Scene())) staff.push_back(&w->Object());
    for (auto* w : All<game::WorkerSimple>(game.Scene())) staff.push_back(&w->Object());
    ASSERT_EQ(staff.size(), 8u);

    // Pairs closer than 0.3 m on the floor, and since when.
    std::map<std::pair<const void*, const void*>, double> together;
    double longest = 0.0;
    std::string longestPair;
    // Takes 480 samples, 15 frames apart. At 60 frames per second that is one every 0.25 s over
    // 120 s of game time.
    for (int sample = 0; sample < 4 * 120; ++sample) {
        game.Step(15);
        const double now = game.Scene().Time().time;
        // Rebuilt for each sample because visitors come and go. Staff are compared with staff and
        // visitors, but visitors are not compared with each other.
        std::vector<engine::SceneObject*> others = staff;
        for (game::Customer* visitor : All<game::Customer>(game.Scene()))
            if (visitor->Object().ActiveInHierarchy()) others.push_back(&visitor->Object());
        // Holds just the pairs that are close in this sample. A pair that has parted is not copied
        // over, so its clock starts afresh if it meets again.
        std::map<std::pair<const void*, const void*>, double> next;
        for (engine::SceneObject* member : staff) {
            if (!member->ActiveInHierarchy()) continue;
            for (engine::SceneObject* other : others) {
                const glm::vec3 gap = member->Position() - other->Position();
                // Height is ignored, so the distance is measured on the floor plan alone.
                if (other == member || glm::length(glm::vec2(gap.x, gap.z)) >= 0.3f) continue;
                const auto key = std::make_pair(static_cast<const void*>(member), static_cast<const void*>(other));
                const auto old = together.find(key);
                // Keeps the time the pair first came close. Seen together at 10.0, 10.25 and 10.5,
                // it stays at 10.0 and the stretch is 0.5 s; apart at 10.75 and close again at
                // 11.0, it restarts from 11.0.
                next[key] = old == together.end() ? now : old->second;
                if (now - next[key] > longest) {
                    longest = now - next[key];
                    longestPair = member->Path() + " and " + other->Path();
                }
            }
        }
        together = std::move(next);
    }
    // Passing close is fine; one second together is already two staff on one spot.
    EXPECT_LT(longest, 1.0) << longestPair;
    // Staff who never moved could also keep their distance, so the test demands finished work from
    // the workers and the passport runners.
    int64_t workerTasks = 0, passportTasks = 0;
    for (auto* w : All<game::Worker>(game.Scene())) workerTasks += w->TasksDone();
    for (auto* w : All<game::WorkerSimple>(game.Scene())) passportTasks += w->TasksDone();
    EXPECT_GT(workerTasks, 0);
    EXPECT_GT(passportTasks, 0);
}

// The floor rectangle a box volume covers in the world, (min x, min z) and (max x, max z).
std::pair<glm::vec2, glm::vec2> FloorBounds(const engine::BoxVolume& box) {
    // The bounds start inside out, so the first corner replaces both of them.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of `corner` picks the sign on one axis: 5 is binary 101 and gives (0.5, -0.5,
        // 0.5). All eight corners are needed because a rotated box may have its extremes at any of
        // them; the result is the upright rectangle enclosing it.
        const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
        const glm::vec3 at = box.Object().TransformPoint(box.center + sign * box.size);
        lo = glm::min(lo, glm::vec2(at.x, at.z));
        hi = glm::max(hi, glm::vec2(at.x, at.z));
    }
    return {lo, hi};
}

TEST(Staff, NoBinLiesWithinAStaffBodyOfAStandsPickUpVolume) {
    // Standing in both, a staff member would throw away what it just took, or take
    // an item inside a bin it never enters again to throw it.
    GameScene game;
    for (const auto& [key, value] : scenario::FullComplexSave()) game.store.SetInt(key, value);
    ASSERT_TRUE(game.Load());
    game.Step();
    const float staffBody = 0.6f;  // the staff capsule's diameter
    std::vector<const engine::BoxVolume*> bins, stands;
    for (const engine::BoxVolume* box : All<engine::BoxVolume>(game.Scene())) {
        if (!box->isTrigger || !box->Object().ActiveInHierarchy()) continue;
        if (box->Object().Name() == "BinTrigger") bins.push_back(box);
        // Stands are recognised by structure, as a trigger box with a child called "Objs", whereas
        // bins are recognised by name.
        if (box->Object().FindChild("Objs")) stands.push_back(box);
    }
    // The minimum counts keep the loops below from passing on empty lists if a scene object is
    // renamed.
    ASSERT_GE(bins.size(), 4u);
    ASSERT_GE(stands.size(), 8u);
    for (const engine::BoxVolume* bin : bins) {
        const auto [binLo, binHi] = FloorBounds(*bin);
        for (const engine::BoxVolume* stand : stands) {
            const auto [lo, hi] = FloorBounds(*stand);
            // Gives the separation per axis, negative where the two overlap. With a bin spanning 0
            // to 1.5 and a stand 2 to 3 on x, it is max(0.5, -3) = 0.5, too little for a 0.6 body,
            // so the other axis must provide the room. One sufficient axis is enough.
            const glm::vec2 gap = glm::max(lo - binHi, binLo - hi);
            EXPECT_TRUE(gap.x >= staffBody || gap.y >= staffBody)
                << bin->Object().Path() << " and " << stand->Object().Path() << " are " << std::max(gap.x, gap.y)
                << " apart";
        }
    }
}

}  // namespace
