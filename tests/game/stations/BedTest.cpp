/*
 * Follows a bed from being occupied through its service to payment and release, for virus,
 * restaurant and hotel beds, and then the cleaning that a hotel stay leaves behind. Ward sets up
 * the shared scene; the tests call the bed directly or put the player or a visitor inside a
 * volume, and then step the world. Saved progress is read from the world's store under the
 * station's data key plus "_progress", so the checks cover what would be resumed as well as what
 * is displayed.
 */
#include <functional>

#include <gtest/gtest.h>

#include "game/core/SaveKeys.h"
#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;

const glm::vec3 kAway{0.0f, 0.0f, -30.0f};
const glm::vec3 kBedAt{0.0f, 0.0f, 10.0f};

// Tests the condition before each step and once more after the last, so a condition that already
// holds costs no frame and one met by the final step still counts. Running out of time returns
// false instead of failing, which is why callers wrap the call in ASSERT_TRUE.
bool StepUntil(GameWorld& world, const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0.0; t < maxSeconds; t += kFrame) {
        if (done()) return true;
        world.Step();
    }
    return done();
}

// One bed of `type` in area `areaName`, a player far away and a spawner with an exit.
struct Ward {
    // The closing step gives the new components a first frame before the test touches them.
    // Whatever a test adds afterwards, such as a cleaning station, has not been through that step.
    Ward(GameWorld& world, game::BedType type, const char* areaName = "Ward") {
        engine::Scene& scene = world.Scene();
        area = AddArea(scene, areaName);
        bed = AddBed(scene, area, "Bed1", type, kBedAt);
        player = AddPlayer(scene, kAway);
        engine::SceneObject* exit = scene.CreateObject("Exit");
        exit->SetPosition({0.0f, 0.0f, -20.0f});
        spawner = AddSpawner(scene, {0.0f, 0.0f, -10.0f}, {exit});
        world.Step();
    }
    // A key that was never saved reads as 0, the same as a service that was reset.
    int Stored(GameWorld& world) const { return world.store.GetInt(bed->dataKey + "_progress", 0); }
    game::Block* area;
    game::Bed* bed;
    game::PlayerController* player;
    game::SpawnManager* spawner;
};

TEST(Bed, OccupyingShowsOneFigureAndTheRequestAndMovesTheBedToTheBusyList) {
    GameWorld world;
    Ward w(world, game::BedType::Virus);
    w.bed->OccupyBed();
    EXPECT_TRUE(w.bed->isFull);
    EXPECT_TRUE(w.bed->requestType == game::BedRequestType::Syringer || w.bed->requestType == game::BedRequestType::Drug);
    EXPECT_TRUE(w.bed->sickTypeRoot->FindChild(game::TextOf(w.bed->requestType))->ActiveSelf());
    int shown = 0;
    // Each active child adds 1, so the sum is the number of visible figures.
    for (size_t i = 0; i < w.bed->patientsRoot->ChildCount(); ++i) shown += w.bed->patientsRoot->Child(i)->ActiveSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(w.bed->progressText->Object().Parent()->ActiveSelf());
    EXPECT_TRUE(w.area->waitingBeds.empty());
    EXPECT_TRUE(w.area->medicatingBeds.Contains(w.bed));
}

TEST(Bed, LeftAt37PercentTheStepUnderWayStillCountsAndTheServiceResumesAt38) {
    GameWorld world;
    Ward w(world, game::BedType::Virus);
    w.bed->OccupyBed();
    w.bed->StartMedicate(&w.player->Object());
    // The lambda reads the store, not the text, so the wait ends once 37 has really been saved.
    ASSERT_TRUE(StepUntil(world, [&] { return w.Stored(world) >= 37; }, 5.0));
    w.bed->StopMedicate();  // the step to 38 has begun
    world.StepSeconds(1.0);
    EXPECT_EQ(w.Stored(world), 38);
    EXPECT_FALSE(w.bed->isMedicating);
    w.bed->StartMedicate(&w.player->Object());
    EXPECT_EQ(w.bed->progressText->text, "38%");
    // Waits for the first change of any kind, so a restart from zero or a skipped step would show
    // up as a value other than 39.
    ASSERT_TRUE(StepUntil(world, [&] { return w.Stored(world) != 38; }, 1.0));
    EXPECT_EQ(w.Stored(world), 39);
    ASSERT_TRUE(StepUntil(world, [&] { return w.bed->isMedicated; }, 5.0));
}

TEST(Bed, AServedServiceTakesTwoSecondsWhateverTheFrameLength) {
    for (double frame : {1.0 / 60.0, 1.0 / 30.0}) {
        SCOPED_TRACE(frame);
        GameWorld world;
        Ward w(world, game::BedType::Virus);
        w.bed->OccupyBed();
        w.bed->StartMedicate(&w.player->Object());
        // The casts round down to whole frames. At 1/30 this runs 58 frames, about 1.93 s, and the
        // 4 frames below bring the total to about 2.07 s, so completion has to fall between those
        // two moments.
        world.Step(static_cast<int>(1.95 / frame), frame);
        EXPECT_FALSE(w.bed->isMedicated);
        world.Step(static_cast<int>(0.12 / frame) + 1, frame);
        EXPECT_TRUE(w.bed->isMedicated);
    }
}

TEST(Bed, AFinishedServicePaysFiveToNineReleasesAVisitorAndFreesTheBed) {
    GameWorld world;
    Ward w(world, game::BedType::Restaurant);
    w.bed->OccupyBed();
    w.bed->StartMedicate(&w.player->Object());
    ASSERT_TRUE(StepUntil(world, [&] { return w.bed->isMedicated; }, 5.0));
    // The bed is emptied and back on the waiting list as soon as the service completes, while
    // isMedicated stays set for a while longer.
    EXPECT_FALSE(w.bed->isFull);
    EXPECT_EQ(w.bed->requestType, game::BedRequestType::None);
    EXPECT_FALSE(w.bed->progressText->Object().Parent()->ActiveSelf());
    EXPECT_TRUE(w.area->waitingBeds.Contains(w.bed));
    EXPECT_TRUE(w.area->medicatingBeds.empty());
    std::vector<game::Customer*> out = LiveVisitors(world.Scene(), *w.spawner);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->status, game::Customer::kNoIssue);
    // The visitor that comes out is placed exactly at the bed's outTarget, with no step in between
    // that could have moved it.
    EXPECT_EQ(out[0]->Object().Position(), w.bed->outTarget->Position());
    world.StepSeconds(1.0);
    EXPECT_GE(w.player->cashAmount, 5);
    EXPECT_LE(w.player->cashAmount, 9);
    // The completed state outlasts the first second and is cleared during the next 1.1 seconds,
    // together with the text and the saved progress.
    EXPECT_TRUE(w.bed->isMedicated);
    world.StepSeconds(1.1);
    EXPECT_FALSE(w.bed->isMedicated);
    EXPECT_EQ(w.bed->progressText->text, "0%");
    EXPECT_EQ(w.Stored(world), 0);
}

TEST(Bed, AHotelStayRunsByItselfPaysFourPerStarAndLeavesTheRoomToBeCleaned) {
    // Three stars give 3 * 4 = 12, and a room without stars pays nothing at all.
    const struct { int stars; int pay; } rows[] = {{0, 0}, {3, 12}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stars);
        GameWorld world;
        Ward w(world, game::BedType::Hotel, "Room1");
        w.area->starCount = row.stars;
        game::Clean* clean = AddCleaning(world.Scene(), w.area, w.bed, {5.0f, 0.0f, 10.0f});
        w.spawner->rooms = {w.area};
        // No StartMedicate call follows: occupying a hotel bed is enough to start the stay,
        // without the player.
        w.bed->OccupyBed();
        EXPECT_EQ(w.bed->requestType, game::BedRequestType::Sleep);
        EXPECT_TRUE(w.bed->isMedicating);
        world.StepSeconds(5.5);
        EXPECT_FALSE(w.bed->isMedicated);
        ASSERT_TRUE(StepUntil(world, [&] { return w.bed->isMedicated; }, 2.0));
        world.StepSeconds(1.0);
        EXPECT_EQ(w.player->cashAmount, row.pay);
        // A finished hotel bed does not rejoin waitingBeds as a restaurant bed does. It is queued
        // on the spawner for cleaning, and the cleaning station becomes visible.
        EXPECT_TRUE(w.area->waitingBeds.empty());
        EXPECT_TRUE(w.spawner->roomsWaitingToClean.Contains(w.bed));
        EXPECT_TRUE(clean->Object().ActiveSelf());
    }
}

TEST(Clean, LeavingHalfWayKeepsTheProgressWithTheStepUnderWayAndFinishingPaysAndGivesTheBedBack) {
    GameWorld world;
    Ward w(world, game::BedType::Hotel, "Room1");
    game::Clean* clean = AddCleaning(world.Scene(), w.area, w.bed, {5.0f, 0.0f, 10.0f});
    w.spawner->rooms = {w.area};
    w.bed->OccupyBed();
    ASSERT_TRUE(StepUntil(world, [&] { return w.bed->isMedicated; }, 8.0));
    // The pay checks further down subtract this amount, so they measure the cash that arrives from
    // here on.
    const int32_t afterStay = w.player->cashAmount;
    const glm::vec3 station = clean->Object().Position();
    w.player->Object().SetPosition(station);
    ASSERT_TRUE(StepUntil(world, [&] { return world.store.GetInt(clean->dataKey + "_progress", 0) >= 50; }, 5.0));
    // Leaving does not cancel the percent step in progress: 50 is saved, the step to 51 completes
    // during the next second, and then progress holds.
    w.player->Object().SetPosition(kAway);
    world.StepSeconds(1.0);
    EXPECT_EQ(world.store.GetInt(clean->dataKey + "_progress", 0), 51);
    w.player->Object().SetPosition(station);
    // With 51 saved, 49 steps remain, and they take between 2.5 and 4 seconds. At the same pace a
    // start from zero would need more than 5 seconds and miss the limit below.
    world.StepSeconds(2.5);
    EXPECT_FALSE(clean->isMedicated);
    ASSERT_TRUE(StepUntil(world, [&] { return clean->isMedicated; }, 1.5));
    // Cleaning is what returns the bed: it leaves the spawner's queue and becomes available in its
    // area again.
    EXPECT_TRUE(w.area->waitingBeds.Contains(w.bed));
    EXPECT_TRUE(w.spawner->roomsWaitingToClean.empty());
    world.StepSeconds(1.0);
    EXPECT_GE(w.player->cashAmount - afterStay, 10);
    EXPECT_LE(w.player->cashAmount - afterStay, 19);
    world.StepSeconds(2.2);
    EXPECT_FALSE(clean->Object().ActiveSelf());
    EXPECT_FALSE(clean->isMedicated);
}

TEST(Clean, EnteringBetweenCompletionAndHidingStartsNothing) {
    GameWorld world;
    Ward w(world, game::BedType::Hotel, "Room1");
    game::Clean* clean = AddCleaning(world.Scene(), w.area, w.bed, {5.0f, 0.0f, 10.0f});
    w.spawner->rooms = {w.area};
    w.bed->OccupyBed();
    ASSERT_TRUE(StepUntil(world, [&] { return w.bed->isMedicated; }, 8.0));
    w.player->Object().SetPosition(clean->Object().Position());
    ASSERT_TRUE(StepUntil(world, [&] { return clean->isMedicated; }, 7.0));
    // The player steps out and back in while the station is finished but not yet hidden, so it is
    // entered anew in its completed state. That must neither restart the work nor touch the saved
    // 100.
    w.player->Object().SetPosition(kAway);
    world.StepSeconds(0.2);
    w.player->Object().SetPosition(clean->Object().Position());
    world.StepSeconds(0.5);
    EXPECT_FALSE(clean->isMedicating);
    // The default of -1 keeps a missing key from being mistaken for saved progress.
    EXPECT_EQ(world.store.GetInt(clean->dataKey + "_progress", -1), 100);
    world.StepSeconds(1.5);
    EXPECT_EQ(clean->progressText->text, "0%");
}

TEST(Bed, AVisitorIgnoresABedSomeoneElseFilled) {
    GameWorld world;
    Ward w(world, game::BedType::Restaurant);
    w.spawner->restaurantBlock = w.area;
    game::Customer* visitor = w.spawner->SpawnAt({0.0f, 0.0f, -5.0f});
    world.Step();
    visitor->GoToRestaurant();
    EXPECT_EQ(visitor->CurrentNavTarget(), "Ward Bed1");
    // The bed is filled while the visitor is already heading for it, so its target stays set but
    // the bed is no longer free on arrival.
    w.bed->OccupyBed();
    visitor->Object().SetPosition(kBedAt);
    world.Step(3);
    EXPECT_TRUE(visitor->Object().ActiveSelf());
    w.bed->isFull = false;  // free again, as a finished service leaves it: now it lies down
    w.area->FreeBed(w.bed);
    // The visitor was already inside the volume when the bed became free, so it has to leave and
    // enter again for the bed to react.
    visitor->Object().SetPosition(kAway);
    world.Step(3);
    visitor->Object().SetPosition(kBedAt);
    world.Step(3);
    // Lying down hides the visitor object, so an inactive object means the bed took it.
    EXPECT_FALSE(visitor->Object().ActiveSelf());
}

}  // namespace
