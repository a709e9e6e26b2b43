// The player's side of the server room: buying the server waiting at the machine,
// racking it, and collecting the rack's coins into the token balance.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/WorldLabel.h"
#include "game/core/SaveKeys.h"
#include "game/screens/TokenAmounts.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/mining/MiningFixture.h"

namespace {

using namespace game_test;
using Carry = game::PlayerController::CarryObjType;

// Positions follow the fixture's layout, with the machine at the origin and the rack at x 10. They
// must move along with the objects if mining.json changes.
const glm::vec3 kAway{0.0f, 0.0f, 20.0f};
const glm::vec3 kOutputPad{0.0f, 0.0f, -1.45f};
const glm::vec3 kRackFront{10.0f, 0.0f, -0.75f};
const glm::vec3 kCoinPad{11.0f, 0.0f, -1.05f};

// The open server room with the player standing away from every pad.
struct Room {
    explicit Room(GameWorld& world, int32_t cash, int running = 0) : world(world) {
        // The store is filled before the room loads, since the machine, the rack and the player
        // take their starting values from it. That is also why the room is created in the body and
        // not in the initializer list.
        StoreRoomOpen(world, running);
        world.store.SetInt("TotalCash", cash);
        room = std::make_unique<MiningRoom>(world);
        player = AddPlayer(world.Scene(), kAway, {"Server", "Passport"});
        world.StepSeconds(2.0);  // the first server is out
    }
    // Places the player at once, without walking, then lets time pass so that the pads can notice
    // the arrival.
    void MoveTo(glm::vec3 at, double seconds) {
        player->Object().SetPosition(at);
        world.StepSeconds(seconds);
    }
    GameWorld& world;
    std::unique_ptr<MiningRoom> room;
    game::PlayerController* player;
};

TEST(MiningLoop, AServerIsPaidLikeALockAndFliesIntoFreeHands) {
    GameWorld world;
    Room r(world, 100);
    game::Manufacture& machine = *r.room->machine;
    ASSERT_TRUE(machine.HasServerReady());
    r.player->Object().SetPosition(kOutputPad);
    std::vector<int32_t> shown;
    // Stops on the frame the server reaches the hands, before the pad could do anything more; 120
    // frames bound the wait if it never comes.
    for (int frame = 0; frame < 120 && r.player->listCarry.empty(); ++frame) {
        world.Step();
        // A price is recorded when the label no longer matches the last one recorded, so a frame
        // in which nothing is paid adds no entry.
        if (shown.empty() || machine.serverText->text != "$" + std::to_string(shown.back()))
            shown.push_back(machine.serverRemain);
    }
    ASSERT_EQ(r.player->listCarry.size(), 1u);
    EXPECT_EQ(r.player->listCarry[0]->Name(), "Server");
    EXPECT_EQ(r.player->carryType, Carry::Server);
    // The full price of 40 has gone from the 100 in cash.
    EXPECT_EQ(r.player->cashAmount, 60);
    EXPECT_GE(shown.size(), 30u) << "the price counts down on the machine, one step a frame";
    EXPECT_EQ(machine.serverText->text, "$40") << "the next server asks the full price";
    EXPECT_EQ(world.store.GetInt("Room Machine_serverRemain", -1), 40);
    EXPECT_FALSE(machine.HasServerReady());
}

TEST(MiningLoop, StayingOnTheOutputPadBuysOneServerWhateverTheFrameRate) {
    // A slow frame holds a physics step before the payment wakes, so the hand-over
    // comes first; the payment must end there rather than pay for the next server.
    for (const double frame : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 20.0}) {
        SCOPED_TRACE(frame);
        GameWorld world;
        Room r(world, 100);
        r.player->Object().SetPosition(kOutputPad);
        // The step count scales with the frame length, so each rate covers about six seconds: 360,
        // 180 or 120 steps. That leaves ample time for a second payment to show up.
        world.Step(static_cast<int>(6.0 / frame), frame);
        EXPECT_EQ(r.player->listCarry.size(), 1u);
        EXPECT_EQ(r.player->cashAmount, 60);
        EXPECT_EQ(r.room->machine->serverRemain, 40);
        EXPECT_TRUE(r.room->machine->HasServerReady()) << "the next server waits, unpaid";
    }
}

TEST(MiningLoop, SteppingOffKeepsThePartPaymentAcrossAReload) {
    GameWorld world;
    Room r(world, 100);
    // A quarter of a second is long enough to start paying and too short to finish.
    r.MoveTo(kOutputPad, 0.25);
    r.MoveTo(kAway, 0.5);
    const int32_t remain = r.room->machine->serverRemain;
    EXPECT_GT(remain, 0);
    EXPECT_LT(remain, 40);
    // Whatever came off the price came out of the cash: with 25 still to pay, 15 are spent and 85
    // are left.
    EXPECT_EQ(r.player->cashAmount, 100 - (40 - remain));
    EXPECT_TRUE(r.player->listCarry.empty());
    EXPECT_EQ(world.store.GetInt("Room Machine_serverRemain", -1), remain);
    // The reload replaces the scene, so r.player must not be used after it. The room looks up its
    // machine and rack again.
    r.room->Reload();
    world.Step();
    EXPECT_EQ(r.room->machine->serverRemain, remain);
    EXPECT_EQ(r.room->machine->serverText->text, "$" + std::to_string(remain));
}

TEST(MiningLoop, FullHandsOrAnEmptyWalletBuyNothing) {
    const struct {
        const char* why;
        int32_t cash;
        bool passport;
    } rows[] = {{"a passport in the hands", 100, true}, {"no cash", 0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        GameWorld world;
        Room r(world, row.cash);
        if (row.passport) {
            // The hand's own "Passport" object serves as the template for the carried copy.
            // carryType is set by hand because no pick-up takes place.
            engine::SceneObject* hand = r.player->carryHolder->FindChild("Passport");
            r.player->listCarry.emplace_back(world.Scene().Instantiate(*hand, hand->Parent()));
            r.player->carryType = Carry::Passport;
        }
        r.MoveTo(kOutputPad, 1.0);
        EXPECT_EQ(r.room->machine->serverRemain, 40);
        EXPECT_EQ(r.player->cashAmount, row.cash);
        EXPECT_TRUE(r.room->machine->HasServerReady());
    }
}

TEST(MiningLoop, WalkingIntoARackThatIsNotFullRacksTheServer) {
    const struct {
        int running;
        int after;
        size_t carried;
    } rows[] = {{0, 1, 0}, {4, 5, 0}, {5, 5, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.running) + " running");
        GameWorld world;
        Room r(world, 100, row.running);
        // The whole test lasts about four seconds, far below a server's 61 s of running, so no
        // server switches off and disturbs the count.
        r.MoveTo(kOutputPad, 1.5);
        ASSERT_EQ(r.player->listCarry.size(), 1u);
        r.MoveTo(kRackFront, 0.5);
        EXPECT_EQ(r.room->rack->activedCount, row.after);
        EXPECT_EQ(world.store.GetInt("Room Rack1_activedCount", -1), row.after);
        EXPECT_EQ(r.player->listCarry.size(), row.carried);
        EXPECT_EQ(r.room->rack->serverNumText->text, std::to_string(row.after) + "/5");
    }
}

TEST(MiningLoop, CoinsFlyOneByOneIntoTheTokenBalanceAndAreStoredAtOnce) {
    GameWorld world;
    // Without cash the player cannot buy a server, so the count of running servers stays at one.
    Room r(world, 0, 1);
    // 9.5 / 1.5 is a little over 6, which gives six coins.
    world.StepSeconds(7.5);  // 9.5 s of mining at 1.5 s a coin
    game::ServerRack& rack = *r.room->rack;
    ASSERT_EQ(rack.coinList.size(), 6u);
    r.player->Object().SetPosition(kCoinPad);
    std::vector<size_t> left;
    for (int frame = 0; frame < 60 && !rack.coinList.empty(); ++frame) {
        world.Step();
        // Each change of the stack is recorded, so two coins leaving in the same frame would show
        // up as a gap in the sequence.
        if (left.empty() || left.back() != rack.coinList.size()) left.push_back(rack.coinList.size());
    }
    EXPECT_TRUE(rack.coinList.empty());
    EXPECT_EQ(left, (std::vector<size_t>{6, 5, 4, 3, 2, 1, 0})) << "one coin at a time";
    // Six coins of 0.00005 each.
    EXPECT_EQ(game::FormatTokenAmount(r.player->btcAmount), "0.00030");
    // Read without any saving step in between, so the balance must be stored as the coins arrive.
    EXPECT_EQ(game::save::ReadTokens(world.store, game::save::kTotalBtc), r.player->btcAmount);
    // Slightly longer than one beat of 1.5 s, so a seventh coin is minted and raises the balance
    // by 0.00005.
    world.StepSeconds(1.6);
    EXPECT_TRUE(rack.coinList.empty()) << "a coin minted while standing there is collected too";
    EXPECT_EQ(game::FormatTokenAmount(r.player->btcAmount), "0.00035");
}

}  // namespace
