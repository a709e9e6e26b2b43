/*
 * Checks how a lock turns its authored price, its scene objects and the saved values into a locked
 * or an unlocked look. The tests build the lock with AddLock, step the world so that the lock
 * takes up its state, and then read its fields and the active flags of its objects. A test that
 * needs saved progress writes it to the store before that step, because the lock reads the store
 * while it starts.
 */
#include <gtest/gtest.h>

#include "engine/render/WorldLabel.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;

// A lock "Counter" in the area "TicketCounter", authored in the locked look.
game::ObjectLock* AddLock(engine::Scene& scene, int32_t price, bool withLock = true, bool withContent = true) {
    game::Block* area = AddArea(scene, "TicketCounter");
    engine::SceneObject* object = scene.CreateObject("Counter", &area->Object());
    auto* lock = object->AddComponent<game::ObjectLock>();
    lock->unlockPrice = price;
    lock->holderObj = scene.CreateObject("Holder", object);
    lock->unlockText = scene.CreateObject("Price", lock->holderObj.Get())->AddComponent<engine::WorldLabel>();
    if (withLock) lock->lockObj = scene.CreateObject("Lock", object);
    if (withContent) {
        lock->blockObj = scene.CreateObject("Desk", object);
        // The content starts hidden, so a test that later finds it active knows that the lock
        // switched it on.
        lock->blockObj->SetActive(false);
    }
    return lock;
}

TEST(ObjectLock, ItsKeyIsTheAreaNameABlankAndItsOwnName) {
    GameWorld world;
    game::ObjectLock* lock = AddLock(world.Scene(), 50);
    world.Step();
    EXPECT_EQ(lock->dataKey, "TicketCounter Counter");
}

TEST(ObjectLock, AHalfPaidLockShowsTheStoredRemainingPriceAfterARestart) {
    GameWorld world;
    // The saved 1500 replaces the authored 4000, and the label shortens it to "$1.5K".
    world.store.SetInt("TicketCounter Counter_remainPrice", 1500);
    game::ObjectLock* lock = AddLock(world.Scene(), 4000);
    world.Step();
    EXPECT_EQ(lock->unlockPrice, 1500);
    EXPECT_EQ(lock->unlockText->text, "$1.5K");
    EXPECT_FALSE(lock->IsUnlock());
}

TEST(ObjectLock, AStoredFlagRestoresTheUnlockedLook) {
    GameWorld world;
    world.store.SetInt("TicketCounter Counter", 1);
    game::ObjectLock* lock = AddLock(world.Scene(), 50);
    world.Step();
    EXPECT_FALSE(lock->holderObj->ActiveSelf());
    EXPECT_TRUE(lock->IsUnlock());
    EXPECT_TRUE(lock->blockObj->ActiveSelf());
}

TEST(ObjectLock, APriceOfZeroKeepsTheLockedLook) {
    GameWorld world;
    game::ObjectLock* lock = AddLock(world.Scene(), 0);
    // A marker text: had the lock written a price label for 0, the marker would be gone after the
    // step.
    lock->unlockText->text = "authored";
    world.Step();
    EXPECT_TRUE(lock->holderObj->ActiveSelf());
    EXPECT_FALSE(lock->IsUnlock());
    EXPECT_EQ(lock->unlockText->text, "authored");
}

TEST(ObjectLock, IsUnlockAsksTheLockFirstThenTheContent) {
    struct Row {
        bool withLock;
        bool withContent;
        bool unlocked;
    };
    // The last row has neither object to ask, so IsUnlock stays false even after Unlock, although
    // the holder is hidden and the flag 1 is stored as in the other rows.
    const Row rows[] = {{true, true, true}, {true, false, true}, {false, true, true}, {false, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "lock " << row.withLock << ", content " << row.withContent);
        GameWorld world;
        game::ObjectLock* lock = AddLock(world.Scene(), 10, row.withLock, row.withContent);
        world.Step();
        EXPECT_FALSE(lock->IsUnlock());
        lock->Unlock();
        EXPECT_EQ(lock->IsUnlock(), row.unlocked);
        EXPECT_FALSE(lock->holderObj->ActiveSelf());
        EXPECT_EQ(world.store.GetInt("TicketCounter Counter", 0), 1);
    }
}

}  // namespace
