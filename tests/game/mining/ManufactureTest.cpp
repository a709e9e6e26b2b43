/*
 * Follows a machine that makes servers from its locked state through opening, production and
 * hand-over. Each test writes the store first and then builds a MiningRoom, because the machine
 * reads its flag and prices from the store when the scene starts. A server first appears as a copy
 * under the output and joins serverList when its slide ends, so the tests watch both places to
 * tell a sliding server from a waiting one.
 */
#include <gtest/gtest.h>

#include "engine/render/WorldLabel.h"
#include "game/areas/ObjectLock.h"
#include "tests/game/mining/MiningFixture.h"

namespace {

using namespace game_test;

// Servers copied at the output, the inactive template excluded.
int ServersAtTheOutput(const game::Manufacture& machine) {
    // The template's parent is the output, and copies still sliding are counted as well, unlike in
    // serverList.
    const engine::SceneObject& output = *machine.serverTemplate->Parent();
    int n = 0;
    for (size_t i = 0; i < output.ChildCount(); ++i) n += output.Child(i)->ActiveSelf();
    return n;
}

TEST(Manufacture, ALockedMachineShowsItsRemainingPriceAndMakesNothing) {
    GameWorld world;
    // A remaining price above zero without the unlock flag keeps the machine locked, at that price
    // instead of its full one.
    world.store.SetInt("Room Machine_remainPrice", 25);
    MiningRoom room(world);
    world.StepSeconds(5.0);
    EXPECT_FALSE(room.machine->IsUnlocked());
    EXPECT_EQ(room.machine->unlockPrice, 25);
    EXPECT_EQ(room.machine->unlockText->text, "$25");
    EXPECT_FALSE(room.machine->manufacture->ActiveSelf());
    EXPECT_EQ(ServersAtTheOutput(*room.machine), 0);
}

TEST(Manufacture, AnUnlockedMachinePutsOutOneServerThatSlidesOutToItsStop) {
    GameWorld world;
    StoreRoomOpen(world);
    MiningRoom room(world);
    world.Step();
    game::Manufacture& machine = *room.machine;
    EXPECT_FALSE(machine.holder->ActiveSelf());
    EXPECT_TRUE(machine.manufacture->ActiveSelf());
    EXPECT_EQ(machine.serverText->text, "$40");
    // At 1.1 s the copy exists but is still on its way; by 1.9 s it has reached its stop and
    // joined the list.
    world.StepSeconds(1.1);
    ASSERT_EQ(ServersAtTheOutput(machine), 1);
    EXPECT_TRUE(machine.serverList.empty()) << "still sliding";
    world.StepSeconds(0.8);
    ASSERT_EQ(machine.serverList.size(), 1u);
    EXPECT_NEAR(machine.serverList[0]->LocalPosition().z, game::Manufacture::kSlideTo, 1e-5f);
    // The slide changes z and leaves x as in the template.
    EXPECT_EQ(machine.serverList[0]->LocalPosition().x, machine.serverTemplate->LocalPosition().x);
    world.StepSeconds(10.0);
    EXPECT_EQ(ServersAtTheOutput(machine), 1) << "at most one server waits";
    EXPECT_EQ(machine.serverList.size(), 1u);
}

TEST(Manufacture, TakingTheServerMakesRoomForTheNextAtFullPrice) {
    GameWorld world;
    StoreRoomOpen(world);
    world.store.SetInt("Room Machine_serverRemain", 15);
    MiningRoom room(world);
    world.StepSeconds(2.0);
    game::Manufacture& machine = *room.machine;
    EXPECT_EQ(machine.serverRemain, 15) << "a part payment is kept";
    EXPECT_EQ(machine.serverText->text, "$15");
    // Taking a server removes it from the list and sets the price back to 40, in the field and in
    // the store alike.
    engine::SceneObject* taken = machine.TakeServer();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(machine.TakeServer(), nullptr);
    EXPECT_EQ(machine.serverRemain, 40);
    EXPECT_EQ(world.store.GetInt("Room Machine_serverRemain", -1), 40);
    // TakeServer hands the object over without destroying it, so disposing of it falls to the
    // caller.
    world.Scene().Destroy(taken);
    world.StepSeconds(2.0);
    EXPECT_EQ(machine.serverList.size(), 1u);
}

// The machine reads its flag at scene start; the lock with its key is paid open during
// play, and the machine must not wait for the next scene start to work.
TEST(Manufacture, PayingItsLockOpenStartsProductionAtOnce) {
    GameWorld world;
    MiningRoom room(world);
    // Lets the machine start while still locked, so the unlock below comes after it has read its
    // flag.
    world.Step();
    auto* lock = room.machine->Object().GetComponent<game::ObjectLock>();
    lock->Unlock();
    // No frame runs between the unlock and these checks, so the machine must react within the
    // call.
    EXPECT_TRUE(room.machine->IsUnlocked());
    EXPECT_TRUE(room.machine->manufacture->ActiveSelf());
    EXPECT_EQ(room.machine->serverText->text, "$40");
    world.StepSeconds(2.0);
    EXPECT_EQ(room.machine->serverList.size(), 1u);
}

TEST(Manufacture, AStoredRemainingPriceOfZeroOpensTheMachineAndTheRackAtStart) {
    GameWorld world;
    // The unlock flags are not stored here. A remaining price of zero alone counts as paid, and
    // the start then writes the flags as 1.
    world.store.SetInt("Room Machine_remainPrice", 0);
    world.store.SetInt("Room Rack1_remainPrice", 0);
    MiningRoom room(world);
    world.StepSeconds(2.0);
    EXPECT_TRUE(room.machine->IsUnlocked());
    EXPECT_EQ(room.machine->serverList.size(), 1u);
    EXPECT_TRUE(room.rack->rack->ActiveSelf());
    EXPECT_FALSE(room.rack->holder->ActiveSelf());
    EXPECT_EQ(world.store.GetInt("Room Machine", 0), 1);
    EXPECT_EQ(world.store.GetInt("Room Rack1", 0), 1);
}

}  // namespace
