// The server room on the real game scene, driven through the joystick on game time:
// pay the machine and the first rack open, buy a server at the machine, rack it,
// let it mine, collect the coins into the token balance on the display, and find
// the racked server and the balance again after a retry.
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Widgets.h"
#include "game/areas/ObjectLock.h"
#include "game/core/SaveKeys.h"
#include "game/mining/Manufacture.h"
#include "game/mining/ServerRack.h"
#include "game/player/PlayerController.h"
#include "game/screens/UiManager.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

// Waypoints (x, z): up the ticket hall, east along the concourse, through the
// server room's door, then along a lane between the price pads (south) and the
// machine's output and the racks (north).
const glm::vec2 kHallNorth{1.2f, 4.0f};
const glm::vec2 kConcourse{1.2f, 8.0f};
const glm::vec2 kConcourseEast{13.9f, 8.0f};
const glm::vec2 kRoomDoor{13.9f, 15.0f};
const glm::vec2 kLaneEast{16.0f, 17.9f};
const glm::vec2 kLaneMiddle{12.5f, 17.9f};
const glm::vec2 kLaneWest{9.6f, 17.9f};
const glm::vec2 kMachinePad{16.0f, 14.1f};
const glm::vec2 kMachineOutput{16.0f, 18.95f};
const glm::vec2 kRack1Pad{12.5f, 16.0f};
const glm::vec2 kRack1Front{9.6f, 20.05f};
const glm::vec2 kRack1Coins{10.6f, 19.75f};

template <class T>
T& At(GameScene& game, const std::string& path) {
    return *game.Scene().Find(path)->GetComponent<T>();
}

template <class Done>
bool StepUntil(GameScene& game, Done done, double maxSeconds) {
    for (double t = 0.0; t < maxSeconds && !done(); t += scenario::kFrame) game.Step();
    return done();
}

std::string HudTokens(GameScene& game) {
    return game.Scene().Find("/HUD/TokenPill/Value")->GetComponent<engine::Label>()->text;
}

TEST(ServerRoom, TheMiningLoopPaysIntoTheTokenBalanceAndSurvivesARetry) {
    GameScene game;
    game.store.SetInt("TotalCash", 730);
    ASSERT_TRUE(game.Load());
    game.Step();
    game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
    game.Step();

    // Open the room: the machine (170) and the first rack (160), paid on their pads.
    auto& machine = At<game::Manufacture>(game, "/ServerRoom/Machine");
    auto& rack = At<game::ServerRack>(game, "/ServerRoom/Rack1");
    ASSERT_TRUE(game.WalkRoute({kHallNorth, kConcourse, kConcourseEast, kRoomDoor, kMachinePad}));
    ASSERT_TRUE(StepUntil(game, [&] { return machine.IsUnlocked(); }, 10.0));
    EXPECT_EQ(machine.serverText->text, "$40");
    ASSERT_TRUE(game.WalkRoute({kRack1Pad}));
    ASSERT_TRUE(StepUntil(game, [&] { return At<game::ObjectLock>(game, "/ServerRoom/Rack1").IsUnlock(); }, 10.0));
    EXPECT_EQ(game.Player().cashAmount, 400);
    EXPECT_EQ(rack.serverNumText->text, "0/5");

    // Buy the waiting server at the machine's output; it lands in the hands.
    ASSERT_TRUE(game.WalkRoute({kLaneMiddle, kLaneEast, kMachineOutput}));
    ASSERT_TRUE(StepUntil(game, [&] { return !game.Player().listCarry.empty(); }, 5.0));
    EXPECT_EQ(game.Player().carryType, game::PlayerController::CarryObjType::Server);
    EXPECT_EQ(game.Player().cashAmount, 360);

    // Rack it, let it mine, collect the coins.
    ASSERT_TRUE(game.WalkRoute({kLaneEast, kLaneWest, kRack1Front}));
    ASSERT_TRUE(StepUntil(game, [&] { return rack.activedCount == 1; }, 2.0));
    EXPECT_TRUE(game.Player().listCarry.empty());
    game.Step();
    EXPECT_EQ(rack.serverNumText->text, "1/5");
    game.StepSeconds(12.0);
    ASSERT_GE(rack.coinList.size(), 7u);
    EXPECT_EQ(HudTokens(game), "0.00000");
    ASSERT_TRUE(game.WalkRoute({kRack1Coins}));
    ASSERT_TRUE(StepUntil(game, [&] { return rack.coinList.empty(); }, 3.0));
    ASSERT_TRUE(game.WalkRoute({kLaneWest}));  // off the pad, so no later coin joins
    game.Step(5);                          // the display refreshes at fixed steps
    const float tokens = game.Player().btcAmount;
    EXPECT_GE(tokens, 7 * rack.coinValue * 0.999f);
    EXPECT_EQ(HudTokens(game), game::UiManager::FormatTokens(tokens));
    EXPECT_NE(HudTokens(game), "0.00000");

    // Retry: the racked server and the balance come back from the store.
    game.Scene().Find("/HUD/RetryButton")->GetComponent<engine::Button>()->onClick.Fire();
    game.Scene().Find("/HUD/RetryConfirm/Backdrop/Card/Confirm")->GetComponent<engine::Button>()->onClick.Fire();
    game.Step(6);
    EXPECT_EQ(game.Scenes().LoadCount(), 2);
    auto& rackAgain = At<game::ServerRack>(game, "/ServerRoom/Rack1");
    EXPECT_EQ(rackAgain.activedCount, 1);
    EXPECT_TRUE(rackAgain.server->Child(0)->ActiveSelf());
    EXPECT_EQ(rackAgain.serverNumText->text, "1/5");
    EXPECT_TRUE(At<game::Manufacture>(game, "/ServerRoom/Machine").IsUnlocked());
    EXPECT_EQ(game.Player().btcAmount, tokens);
    EXPECT_EQ(HudTokens(game), game::UiManager::FormatTokens(tokens));
    EXPECT_EQ(game.Player().cashAmount, 360);
}

// Standing on a rack's front or its coin pad must not pay into the lock of the rack
// beside it, whichever racks are open yet.
TEST(ServerRoom, StandingOnARacksPadsPaysIntoNoNeighbouringLock) {
    for (int open : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(open) + " racks open");
        GameScene game;
        game.store.SetInt("TotalCash", 5000);
        game.store.SetInt("ServerRoom Machine", 1);
        for (int i = 1; i <= open; ++i) game.store.SetInt("ServerRoom Rack" + std::to_string(i), 1);
        ASSERT_TRUE(game.Load());
        game.Step();
        game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
        game.Step();
        for (int i = 1; i <= open; ++i) {
            for (const char* pad : {"RackTrigger", "CoinTrigger"}) {
                SCOPED_TRACE(std::string("Rack") + std::to_string(i) + " " + pad);
                engine::SceneObject* volume =
                    game.Scene().Find("/ServerRoom/Rack" + std::to_string(i) + "/Cabinet/" + pad);
                ASSERT_NE(volume, nullptr);
                game.Player().Object().SetPosition(volume->Position());
                game.StepSeconds(1.0);
                EXPECT_EQ(game.Player().cashAmount, 5000);
                game.Player().Object().SetPosition({12.0f, 0.0f, 14.0f});
                game.StepSeconds(0.2);
            }
        }
    }
}

}  // namespace
