/*
 * Checks how an area handles its stars, workers, upgrade levels, price, lock state and station
 * lists. The tests share one pattern: build a fresh world, put values in its store or on the area,
 * step a frame so that the area starts, then compare. Values the area takes over at its start
 * therefore have to be in place before the first step. The Ward tests go on to move beds and a
 * seat between the free and the occupied lists by direct calls, and the death test expects a debug
 * build to stop when a station would be listed twice.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/render/WorldLabel.h"
#include "game/areas/Block.h"
#include "game/areas/StarRating.h"
#include "game/core/SaveKeys.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;

// An area with star images "1", "2", "3" and two star-dependent objects.
struct StarredArea {
    explicit StarredArea(engine::Scene& scene) : block(AddArea(scene, "Room1")) {
        block->starRoot = scene.CreateObject("Stars", &block->Object());
        for (const char* name : {"1", "2", "3"}) scene.CreateObject(name, block->starRoot.Get());
        for (const char* name : {"Plant", "Lamp"}) {
            block->constraintVisibleObjs.emplace_back(scene.CreateObject(name, &block->Object()));
            // The extras start hidden, so finding them shown later proves that the star refresh
            // switched them on.
            block->constraintVisibleObjs.back()->SetActive(false);
        }
    }
    // Joins the names of the active star images in child order, so images "1" and "2" being on
    // gives "12" and none gives an empty string.
    std::string Shown() const {
        std::string shown;
        for (size_t i = 0; i < block->starRoot->ChildCount(); ++i)
            if (block->starRoot->Child(i)->ActiveSelf()) shown += block->starRoot->Child(i)->Name();
        return shown;
    }
    // True only when both extras are on; one alone still counts as not shown.
    bool ExtrasShown() const {
        return block->constraintVisibleObjs[0]->ActiveSelf() && block->constraintVisibleObjs[1]->ActiveSelf();
    }
    game::Block* block;
};

TEST(Block, StarImagesShowUpToTheStarCountAndExtrasNeedMoreThanOneStar) {
    struct Row {
        int sceneStars;
        int ratingStars;
        const char* shown;
        bool extras;
    };
    // A scene star and a rating of 2 make 3, which lights all three images. With 2 + 5 = 7 there
    // are still only three images to light. A single star lights "1" but leaves the extras hidden.
    const Row rows[] = {{0, 0, "", false}, {1, 0, "1", false}, {0, 2, "12", true}, {1, 2, "123", true}, {2, 5, "123", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.sceneStars << " + " << row.ratingStars);
        GameWorld world;
        StarredArea area(world.Scene());
        // Set before the first step, because the area adds the rating's stars on top of the value
        // it finds here.
        area.block->starCount = row.sceneStars;
        world.Scene().CreateObject("Bed", &area.block->Object())->AddComponent<game::StarRating>()->stars =
            row.ratingStars;
        world.Step();
        EXPECT_EQ(area.block->starCount, row.sceneStars + row.ratingStars);
        EXPECT_EQ(area.Shown(), row.shown);
        EXPECT_EQ(area.ExtrasShown(), row.extras);
    }
}

TEST(Block, ARatingSwitchedOnLaterStillAddsItsStars) {
    GameWorld world;
    StarredArea area(world.Scene());
    engine::SceneObject* suite = world.Scene().CreateObject("Suite", &area.block->Object());
    suite->SetActive(false);
    suite->AddComponent<game::StarRating>()->stars = 2;
    world.Step();
    EXPECT_EQ(area.Shown(), "");
    // The rating has not counted while its object was inactive. Switching it on raises the count
    // from 0 to 2 within the next frame, and the images and extras follow.
    suite->SetActive(true);
    world.Step();
    EXPECT_EQ(area.Shown(), "12");
    EXPECT_TRUE(area.ExtrasShown());
}

TEST(Block, AStarImageWithoutANumberStopsTheRefresh) {
    GameWorld world;
    StarredArea area(world.Scene());
    area.block->starRoot->Child(1)->SetName("two");
    // With no stars a complete refresh would hide the extras, so switching them on first makes it
    // visible that the refresh stopped before reaching them.
    for (const auto& extra : area.block->constraintVisibleObjs) extra->SetActive(true);
    area.block->starCount = 0;
    world.Step();
    // "1" was refreshed; the misnamed image, those after it and the extras keep their scene state.
    EXPECT_EQ(area.Shown(), "two3");
    EXPECT_TRUE(area.ExtrasShown());
}

TEST(Block, WorkersLoadFromTheStoredCount) {
    struct Row {
        std::optional<int> stored;
        int active;
    };
    // With nothing stored, initWorkers decides and gives 2, while a stored 0 is a real count and
    // gives none. A stored 9 is limited by the four worker objects, and -1 activates nobody.
    const Row rows[] = {{std::nullopt, 2}, {0, 0}, {1, 1}, {3, 3}, {9, 4}, {-1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored ? std::to_string(*row.stored) : "none stored");
        GameWorld world;
        game::Block* area = AddArea(world.Scene(), "FirstAid");
        area->initWorkers = 2;
        for (int i = 0; i < 4; ++i) {
            area->officeWorkers.emplace_back(world.Scene().CreateObject("Nurse" + std::to_string(i)));
            area->officeWorkers.back()->SetActive(false);
        }
        if (row.stored) world.store.SetInt("FirstAid_workers", *row.stored);
        world.Step();
        int active = 0;
        for (const auto& worker : area->officeWorkers) active += worker->ActiveSelf();
        EXPECT_EQ(active, row.active);
        // The active workers are the first ones in the list, without gaps.
        for (int i = 0; i < row.active; ++i) EXPECT_TRUE(area->officeWorkers[i]->ActiveSelf());
    }
}

TEST(Block, HiringNeverGoesBeyondMaxWorkers) {
    GameWorld world;
    game::Block* area = AddArea(world.Scene(), "Restaurant");
    area->initWorkers = 1;
    area->maxWorkers = 3;
    // There are fewer worker objects than maxWorkers allows, so the count can rise past the list:
    // the first hire makes 2 and shows Waiter1, the next makes 3 with no object left to show, and
    // the other four change nothing.
    area->officeWorkers.emplace_back(world.Scene().CreateObject("Waiter0"));
    area->officeWorkers.emplace_back(world.Scene().CreateObject("Waiter1"));
    area->officeWorkers[1]->SetActive(false);
    world.Step();
    area->AddOfficeWorker();
    EXPECT_TRUE(area->officeWorkers[1]->ActiveSelf());
    for (int i = 0; i < 5; ++i) area->AddOfficeWorker();
    EXPECT_EQ(world.store.GetInt("Restaurant_workers", 0), 3);
    EXPECT_EQ(area->GetOfficeWorkerNum(), 3);
}

TEST(Block, UpgradeValuesFollowTheStoredLevel) {
    struct Row {
        std::optional<int> level;
        float capacity;
        float other;
    };
    // Levels 1 to 4 have values of their own, and PlayerCapacity climbs faster than the other
    // upgrades. A level outside that range, such as 0 or 5, gives 1.0, the same as one never
    // bought.
    const Row rows[] = {{std::nullopt, 1.0f, 1.0f}, {1, 1.0f, 1.0f}, {2, 1.5f, 1.3f}, {3, 2.0f, 1.6f},
                        {4, 2.5f, 2.0f},            {5, 1.0f, 1.0f}, {0, 1.0f, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level ? std::to_string(*row.level) : "never bought");
        GameWorld world;
        game::Block* area = AddArea(world.Scene(), "ServerRoom");
        // Each upgrade key gets the same level, so one row can check both value columns.
        for (std::string_view key : game::save::kUpgradeKeys)
            if (row.level) game::save::WriteUpgradeLevel(world.store, "ServerRoom", key, *row.level);
        world.Step();
        EXPECT_FLOAT_EQ(area->GetUpgradeValue("PlayerCapacity"), row.capacity);
        EXPECT_FLOAT_EQ(area->GetUpgradeValue("WorkingSpeed"), row.other);
        EXPECT_FLOAT_EQ(area->GetUpgradeValue("MiningSpeed"), row.other);
    }
}

TEST(Block, BuyingALevelRaisesItByOneFromTheDefault) {
    GameWorld world;
    game::Block* area = AddArea(world.Scene(), "Lobby");
    world.Step();
    // An upgrade that was never bought counts as level 1, so two purchases lead to 3 and not 2.
    // The level is kept per upgrade, which is why PlayerCapacity stays at 1.
    area->IncreaseUpgradeLevel("WorkingSpeed");
    area->IncreaseUpgradeLevel("WorkingSpeed");
    EXPECT_EQ(area->GetUpgradeLevel("WorkingSpeed"), 3);
    EXPECT_EQ(area->GetUpgradeLevel("PlayerCapacity"), 1);
    EXPECT_FLOAT_EQ(area->GetUpgradeValue("WorkingSpeed"), 1.6f);
}

TEST(Block, ALockedAreaShowsItsStoredRemainingPriceWithoutCurrency) {
    GameWorld world;
    world.store.SetInt("Hotel_remainPrice", 12345);
    game::Block* area = AddArea(world.Scene(), "Hotel");
    // The authored price gives way to the stored remainder when the area starts, so 20000 becomes
    // 12345 and the label shows it shortened to thousands.
    area->unlockPrice = 20000;
    area->unlockText = world.Scene().CreateObject("Price", &area->Object())->AddComponent<engine::WorldLabel>();
    world.Step();
    EXPECT_EQ(area->unlockPrice, 12345);
    EXPECT_EQ(area->unlockText->text, "12.3K");
}

TEST(Block, AnUnlockedAreaSwitchesToItsContent) {
    GameWorld world;
    // The area's own name is the key of its unlocked state, and it has to be stored before the
    // step in which the area starts.
    world.store.SetInt("Hotel", 1);
    game::Block* area = AddArea(world.Scene(), "Hotel");
    area->lockObj = world.Scene().CreateObject("Lock", &area->Object());
    area->holderObj = world.Scene().CreateObject("Holder", &area->Object());
    area->blockObj = world.Scene().CreateObject("Rooms", &area->Object());
    area->blockObj->SetActive(false);
    world.Step();
    EXPECT_FALSE(area->lockObj->ActiveSelf());
    EXPECT_FALSE(area->holderObj->ActiveSelf());
    EXPECT_TRUE(area->blockObj->ActiveSelf());
}

// A first-aid room with two beds and a seat, started.
struct Ward {
    // The frame at the end lets the stations enter their area's free lists; the tests below rely
    // on both beds and the seat being there.
    explicit Ward(GameWorld& world) : area(AddArea(world.Scene(), "Ward")) {
        bedA = AddBed(world.Scene(), area, "BedA", game::BedType::Virus, {0.0f, 0.0f, 0.0f});
        bedB = AddBed(world.Scene(), area, "BedB", game::BedType::Virus, {0.0f, 0.0f, 5.0f});
        seat = AddSeat(world.Scene(), area, "Seat", game::CustomerType::FirstAid, {5.0f, 0.0f, 0.0f});
        world.Step();
    }
    game::Block* area;
    game::Bed* bedA;
    game::Bed* bedB;
    game::SittingTrigger* seat;
};

TEST(Block, ABedMovesBetweenFreeAndOccupiedAndIsNeverInBoth) {
    GameWorld world;
    Ward w(world);
    ASSERT_EQ(w.area->waitingBeds.size(), 2u);
    w.area->MarkBedOccupied(w.bedA);
    EXPECT_FALSE(w.area->waitingBeds.Contains(w.bedA));
    EXPECT_TRUE(w.area->medicatingBeds.Contains(w.bedA));
    w.area->FreeBed(w.bedA);
    EXPECT_TRUE(w.area->waitingBeds.Contains(w.bedA));
    EXPECT_TRUE(w.area->medicatingBeds.empty());
    // Reserving takes the bed out of the free list before a patient lies on it, so marking it
    // occupied has to work for a bed that is no longer waiting. The two counts must add up to one.
    w.area->ReserveBed(w.bedA);
    w.area->MarkBedOccupied(w.bedA);  // reserved first, laid on later
    EXPECT_EQ(w.area->waitingBeds.Count(w.bedA) + w.area->medicatingBeds.Count(w.bedA), 1u);
}

TEST(Block, AFreedStationJoinsTheEndAndReservingAnAbsentOneChangesNothing) {
    GameWorld world;
    Ward w(world);
    w.area->ReserveBed(w.bedA);
    // The second reservation finds the bed already gone and must not take bedB in its place. The
    // list goes from A, B to B, and after the bed is freed to B, A.
    w.area->ReserveBed(w.bedA);
    ASSERT_EQ(w.area->waitingBeds.size(), 1u);
    w.area->FreeBed(w.bedA);
    ASSERT_EQ(w.area->waitingBeds.size(), 2u);
    EXPECT_EQ(w.area->waitingBeds[0].Get(), w.bedB);
    EXPECT_EQ(w.area->waitingBeds[1].Get(), w.bedA);
}

TEST(Block, ASeatIsFreeOrUsedAndARandomReservationTakesItOut) {
    GameWorld world;
    Ward w(world);
    w.area->MarkChairUsed(w.seat);
    EXPECT_TRUE(w.area->usedChairs.Contains(w.seat));
    EXPECT_TRUE(w.area->waitingChairs.empty());
    EXPECT_EQ(w.area->ReserveRandomChair(world.random), nullptr);
    w.area->FreeChair(w.seat);
    EXPECT_TRUE(w.area->usedChairs.empty());
    // With a single free seat the random choice can only be this one, whatever the seed.
    EXPECT_EQ(w.area->ReserveRandomChair(world.random), w.seat);
    EXPECT_TRUE(w.area->waitingChairs.empty());
}

TEST(BlockDeathTest, AStationListedTwiceStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is a debug assertion";
#else
    // In this style the child process runs the test again from its start up to the statement that
    // should die, instead of going on from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row {
        const char* what;
        std::function<void(Ward&)> twice;
    };
    const Row rows[] = {
        {"a free bed freed again", [](Ward& w) { w.area->FreeBed(w.bedA); }},
        {"a free bed occupied and freed twice",
         [](Ward& w) {
             // The first two calls are a normal round trip; only the second FreeBed would list the
             // bed twice.
             w.area->MarkBedOccupied(w.bedA);
             w.area->FreeBed(w.bedA);
             w.area->FreeBed(w.bedA);
         }},
        {"a free seat freed again", [](Ward& w) { w.area->FreeChair(w.seat); }},
        {"a used seat marked used again",
         [](Ward& w) {
             w.area->MarkChairUsed(w.seat);
             w.area->MarkChairUsed(w.seat);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The world and ward are built inside the statement, so they exist only in the child
        // process that dies, and each row starts from fresh lists.
        EXPECT_DEATH(
            {
                GameWorld world;
                Ward w(world);
                row.twice(w);
            },
            "more than one of its area's lists");
    }
#endif
}

}  // namespace
