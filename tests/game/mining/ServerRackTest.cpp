/*
 * Checks a rack of servers that mints coins on a timed beat, up to a cap set by the number of
 * running servers. The count, the lit slots, the label and the stored value have to agree, so
 * tests that change the count read several of them back. Two setups are used: StoreRoomOpen
 * followed by MiningRoom gives an unlocked rack whose servers run and expire, while LockedRack
 * gives a steady count for watching minutes of minting. Anything put in the store has to be there
 * before the room is loaded.
 */
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldLabel.h"
#include "game/core/SaveKeys.h"
#include "game/mining/Server.h"
#include "tests/game/mining/MiningFixture.h"

namespace {

using namespace game_test;

// Signed, so that counts compare directly with the int columns of the tables.
int Coins(const game::ServerRack& rack) { return static_cast<int>(rack.coinList.size()); }

// Game seconds until the rack's stack grows by one.
double SecondsToNextCoin(GameWorld& world, const game::ServerRack& rack) {
    const int before = Coins(rack);
    double t = 0.0;
    // The ten-second limit ends the loop if no coin comes, so a stalled rack fails the caller's
    // check instead of hanging the test.
    while (Coins(rack) == before && t < 10.0) {
        world.Step();
        t += kFrame;
    }
    return t;
}

// A locked rack keeps its scene count and mines for it, with no server switched
// on that could switch itself off: the way to watch the cap over minutes.
struct LockedRack {
    // The room is loaded first, then the count is written straight to the component before a frame
    // has run.
    explicit LockedRack(GameWorld& world, int running) : room(world) { room.rack->activedCount = running; }
    MiningRoom room;
};

TEST(ServerRack, MintsUpToFiftyCoinsPerRunningServerAndNoMore) {
    const struct {
        int running;
        int coins;
    } rows[] = {{0, 0}, {1, 50}, {2, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.running) + " running");
        GameWorld world;
        LockedRack locked(world, row.running);
        world.StepSeconds(200.0);  // 133 beats: far more than the cap needs
        EXPECT_EQ(Coins(*locked.room.rack), row.coins);
    }
}

TEST(ServerRack, AnUnlockedRackWithNoServersMintsNothing) {
    GameWorld world;
    StoreRoomOpen(world, 0);
    MiningRoom room(world);
    world.StepSeconds(30.0);
    EXPECT_EQ(Coins(*room.rack), 0);
    EXPECT_TRUE(room.rack->rack->ActiveSelf());
    EXPECT_EQ(room.rack->serverNumText->text, "0/5");
}

TEST(ServerRack, SwitchingOffAboveTheLimitRemovesNoCoinAndMintingResumesBelowIt) {
    // Starts from 100 coins at the limit for two servers, then halves the limit to 50 with the
    // coins still in place.
    GameWorld world;
    LockedRack locked(world, 2);
    game::ServerRack& rack = *locked.room.rack;
    // 160 s hold about 106 beats, just enough for the 100 coins.
    world.StepSeconds(160.0);
    ASSERT_EQ(Coins(rack), 100);
    rack.RemoveOne();
    world.StepSeconds(10.0);
    EXPECT_EQ(Coins(rack), 100) << "nothing is taken off when the limit drops";
    // Taking 51 leaves 49, one below the new limit. The next ten seconds offer about six beats,
    // yet a single coin is added. GetLastCoin only takes the coin off the stack, so it is
    // destroyed here.
    for (int i = 0; i < 51; ++i) world.Scene().Destroy(rack.GetLastCoin());
    ASSERT_EQ(Coins(rack), 49);
    world.StepSeconds(10.0);
    EXPECT_EQ(Coins(rack), 50);
}

TEST(ServerRack, AStoredCountAboveTheSlotsIsCappedAtStart) {
    GameWorld world;
    // The rack has five slots; the stored 9 must not light or index anything beyond them.
    StoreRoomOpen(world, 9);
    MiningRoom room(world);
    world.Step();
    EXPECT_EQ(room.rack->activedCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(room.Slot(i).ActiveSelf()) << "slot " << i;
    EXPECT_TRUE(room.rack->IsFull());
    EXPECT_EQ(room.rack->serverNumText->text, "5/5");
}

TEST(ServerRack, RemoveOneStopsAtZeroAndAddToLastChangesNothingOnAFullRack) {
    const struct {
        int running;
        bool add;  // AddToLast, else RemoveOne
        int after;
    } rows[] = {{0, false, 0}, {1, false, 0}, {5, true, 5}, {2, true, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.running) + (row.add ? " running, add" : " running, remove"));
        GameWorld world;
        StoreRoomOpen(world, row.running);
        MiningRoom room(world);
        world.Step();
        row.add ? room.rack->AddToLast() : room.rack->RemoveOne();
        EXPECT_EQ(room.rack->activedCount, row.after);
        EXPECT_EQ(world.store.GetInt("Room Rack1_activedCount", -1), row.after);
        int shown = 0;
        for (int i = 0; i < 5; ++i) shown += room.Slot(i).ActiveSelf();
        // RemoveOne lowers the count and stores it but leaves the slot lit, so {1, false, 0} still
        // shows one server. AddToLast lights its slot itself.
        EXPECT_EQ(shown, row.add ? row.after : row.running) << "RemoveOne leaves the server to switch itself off";
    }
}

TEST(ServerRack, AddToLastSwitchesOnTheFirstEmptySlotWhereGetLastPositionPoints) {
    GameWorld world;
    StoreRoomOpen(world, 1);
    MiningRoom room(world);
    world.Step();
    // With one server running, the first empty slot is index 1.
    EXPECT_EQ(room.rack->GetLastPosition(), room.Slot(1).Position());
    room.rack->AddToLast();
    EXPECT_TRUE(room.Slot(1).ActiveSelf());
    EXPECT_FALSE(room.Slot(2).ActiveSelf());
    EXPECT_EQ(room.rack->GetLastPosition(), room.Slot(2).Position());
    // Two servers run at this point, so three more fill the rack.
    for (int i = 0; i < 3; ++i) room.rack->AddToLast();
    EXPECT_EQ(room.rack->GetLastPosition(), room.Slot(0).Position()) << "a full rack points at its first slot";
}

TEST(ServerRack, CoinsStackInTwoColumnsOnePairPerStep) {
    GameWorld world;
    LockedRack locked(world, 1);
    game::ServerRack& rack = *locked.room.rack;
    world.StepSeconds(10.0);
    // Index 5 is read below, so six coins are needed; ten seconds at 1.5 s a coin give just that.
    ASSERT_GE(Coins(rack), 6);
    const engine::SceneObject& templ = *rack.coinTemplate;
    // Even indices take the column at z -0.32, odd ones that at +0.32, and each pair lies 0.085
    // higher than the last. Coin 4 belongs to the third pair: 2 * 0.085 = 0.17.
    const struct {
        int index;
        glm::vec3 offset;
    } rows[] = {{0, {0.0f, 0.0f, -0.32f}}, {1, {0.0f, 0.0f, 0.32f}}, {4, {0.0f, 0.17f, -0.32f}},
                {5, {0.0f, 0.17f, 0.32f}}};
    for (const auto& row : rows) {
        SCOPED_TRACE("coin " + std::to_string(row.index));
        const engine::SceneObject& coin = *rack.coinList[static_cast<size_t>(row.index)];
        EXPECT_EQ(coin.Parent(), rack.coin.Get());
        EXPECT_TRUE(coin.ActiveSelf());
        EXPECT_LT(glm::distance(coin.LocalPosition(), templ.LocalPosition() + row.offset), 1e-5f);
        EXPECT_EQ(coin.LocalScale(), templ.LocalScale());
        // The remainder folds the difference into -180 to 180 degrees, so 359 against 0 counts as
        // a turn of -1. Each coin may be turned up to 7 degrees either way.
        const float turn = std::remainder(coin.LocalEuler().y - templ.LocalEuler().y, 360.0f);
        EXPECT_LE(std::fabs(turn), 7.0f + 1e-3f);
    }
}

TEST(ServerRack, TheMiningBeatFollowsTheAreasMiningSpeed) {
    const struct {
        int level;
        double seconds;
    } rows[] = {{1, 1.5}, {2, 1.5 / 1.3}, {3, 0.9375}, {4, 0.75}};
    for (const auto& row : rows) {
        SCOPED_TRACE("MiningSpeed level " + std::to_string(row.level));
        GameWorld world;
        world.store.SetInt("Room_MiningSpeed", row.level);
        LockedRack locked(world, 1);
        // The first wait runs from the scene start and not from coin to coin, so it is left out of
        // the average.
        SecondsToNextCoin(world, *locked.room.rack);
        double total = 0.0;
        // Nine coins in total stay well below the cap of 50, so the limit cannot stretch a beat.
        for (int i = 0; i < 8; ++i) total += SecondsToNextCoin(world, *locked.room.rack);
        // A wait ends on the first frame after it, so each beat runs up to one frame long.
        EXPECT_NEAR(total / 8.0, row.seconds, kFrame);
    }
}

TEST(ServerRack, GetLastCoinTakesTheTopCoinOffTheStack) {
    GameWorld world;
    LockedRack locked(world, 1);
    game::ServerRack& rack = *locked.room.rack;
    // An empty stack gives null instead of failing, even before the first frame.
    EXPECT_EQ(rack.GetLastCoin(), nullptr);
    world.StepSeconds(5.0);
    // Coins come at 1.5, 3 and 4.5 s, so three lie there after five seconds.
    ASSERT_EQ(Coins(rack), 3);
    engine::SceneObject* top = rack.coinList.back().Get();
    EXPECT_EQ(rack.GetLastCoin(), top);
    // The coin is detached from the rack, so the caller has to place or destroy it.
    EXPECT_EQ(top->Parent(), nullptr);
    EXPECT_EQ(Coins(rack), 2);
}

TEST(ServerRack, AServerBlinksAndSwitchesItselfOffSixtyOneSecondsAfterSwitchingOn) {
    GameWorld world;
    StoreRoomOpen(world, 1);
    MiningRoom room(world);
    world.Step();
    const auto* server = room.Slot(0).GetComponent<game::Server>();
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->lightStatus);
    EXPECT_EQ(server->lightStatus->GetColor(), game::Server::kGreen);
    EXPECT_EQ(server->serverRack.Get(), room.rack);
    bool grey = false, green = false;
    // Four seconds of frames are sampled, and both colours must turn up among them, in whatever
    // order.
    for (double t = 0.0; t < 4.0; t += kFrame) {
        world.Step();
        grey = grey || server->lightStatus->GetColor() == game::Server::kGrey;
        green = green || server->lightStatus->GetColor() == game::Server::kGreen;
    }
    EXPECT_TRUE(grey && green);
    // 4 s of sampling and 56.9 s make 60.9 s, just short of the 61 s. The 0.2 s that follow cross
    // the mark.
    world.StepSeconds(56.9);  // 60.9 s after switching on
    EXPECT_TRUE(room.Slot(0).ActiveSelf());
    world.StepSeconds(0.2);
    EXPECT_FALSE(room.Slot(0).ActiveSelf());
    // A server that switches itself off also lowers the rack's count and the stored value.
    EXPECT_EQ(room.rack->activedCount, 0);
    EXPECT_EQ(world.store.GetInt("Room Rack1_activedCount", -1), 0);
}

TEST(ServerRack, RunningServersAndTheCountSurviveAReloadButTheCoinsDoNot) {
    GameWorld world;
    StoreRoomOpen(world, 0);
    MiningRoom room(world);
    world.Step();
    room.rack->AddToLast();
    room.rack->AddToLast();
    world.StepSeconds(5.0);
    ASSERT_GT(Coins(*room.rack), 0);
    // The rack is a new object after this; room.rack already points to it.
    room.Reload();
    world.Step();
    EXPECT_EQ(room.rack->activedCount, 2);
    EXPECT_TRUE(room.Slot(1).ActiveSelf());
    EXPECT_EQ(Coins(*room.rack), 0);
    // The servers had run 5 s before the reload. Had that time been carried over, they would have
    // stopped 56 s into this wait.
    world.StepSeconds(60.0);
    EXPECT_EQ(room.rack->activedCount, 2) << "restored servers run a fresh 61 s";
}

TEST(ServerRack, ALockedRackShowsItsStoredRemainingPriceAndTheCoinValue) {
    GameWorld world;
    // The room is not stored as open, so the rack stays locked and asks for the 35 still owed.
    world.store.SetInt("Room Rack1_remainPrice", 35);
    MiningRoom room(world);
    world.Step();
    EXPECT_EQ(room.rack->unlockPrice, 35);
    EXPECT_EQ(room.rack->unlockText->text, "$35");
    EXPECT_FALSE(room.rack->rack->ActiveSelf());
    EXPECT_EQ(room.rack->coinValueText->text, "0.00005 T/coin");
}

}  // namespace
