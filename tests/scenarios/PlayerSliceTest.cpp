// The first minutes of play on the real game scene, driven through the joystick on
// game time: boot into the game, tap to start, fetch passports at the ticket
// counter, bin them, pay the counter's second desk open and find it open after a
// retry, and serve the first passenger, who goes on through the lounge to a table.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/core/SaveKeys.h"
#include "game/player/PlayerController.h"
#include "game/screens/UiManager.h"
#include "game/stations/Bed.h"
#include "game/stations/Officer.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

// Waypoints in the ticket hall (x, z): the staff lane runs behind the desks, clear
// of every pad and stand, so each stop is entered once.
const glm::vec2 kLaneEast{5.4f, 2.2f};
const glm::vec2 kPassports{5.4f, 0.9f};  // on the passport stand's pad
const glm::vec2 kLaneWest{-5.0f, 2.2f};
const glm::vec2 kBin{-5.0f, 1.0f};
// The locked desks' pads lie in the middle desk's queue lane: round the west end of the counter and in from the south.
const glm::vec2 kCounterWestEnd{-6.3f, 2.2f};
const glm::vec2 kCounterSouthWest{-6.3f, -7.3f};
const glm::vec2 kMiddleLaneSouth{0.0f, -7.3f};
const glm::vec2 kDesk2Pad{-0.8f, -4.95f};
const glm::vec2 kDesk3Pad{0.9f, -4.95f};
const glm::vec2 kLaneDesk1{-3.6f, 2.2f};
const glm::vec2 kDesk1Service{-3.6f, -0.3f};  // behind the first clerk, in its "OfficerTrigger"

constexpr float kPassportStep = 0.14f;  // each carried passport sits this much above the one below

template <class T>
T& At(GameScene& game, const std::string& path) {
    return *game.Scene().Find(path)->GetComponent<T>();
}

void TapToStart(GameScene& game) {
    game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
    game.Step();
}

::testing::AssertionResult Walk(GameScene& game, std::initializer_list<glm::vec2> route) { return game.WalkRoute(route); }

// Copies flying from the stand to the hands live at the scene's top level.
int PassportsInFlight(GameScene& game) {
    int n = 0;
    for (size_t i = 0; i < game.Scene().RootCount(); ++i) {
        const engine::SceneObject* root = game.Scene().Root(i);
        n += root->Name() == "Passport" && root->ActiveSelf();
    }
    return n;
}

int Carried(GameScene& game) { return static_cast<int>(game.Player().listCarry.size()); }

// What shows in the hands: the templates under the carry holder stay hidden.
int ShownInTheHands(GameScene& game) {
    int n = 0;
    for (size_t i = 0; i < game.Player().carryHolder->ChildCount(); ++i) n += game.Player().carryHolder->Child(i)->ActiveSelf();
    return n;
}

// Steps frames until `done` holds; false after `maxSeconds` of game time.
template <class Done>
bool StepUntil(GameScene& game, Done done, double maxSeconds) {
    for (double t = 0.0; t < maxSeconds && !done(); t += scenario::kFrame) game.Step();
    return done();
}

void StartAtTheTicketCounter(GameScene& game) {
    ASSERT_TRUE(game.Load()) << (game.Scenes().Errors().empty() ? "" : game.Scenes().Errors().front());
    game.Step();
    TapToStart(game);
}

TEST(PlayerSlice, TheBootSceneHandsOverToTheGameUnderItsStartPanel) {
    GameScene game;
    ASSERT_TRUE(game.Scenes().LoadNow(0));
    game.Step(2);
    ASSERT_EQ(game.Scenes().ActiveIndex(), 1u);
    ASSERT_NE(game::PlayerController::In(game.Scene()), nullptr);
    EXPECT_TRUE(game.Scene().Find("/HUD/StartPanel")->ActiveSelf());
    EXPECT_FALSE(game::UiManager::In(game.Scene())->tapToStart);
}

TEST(PlayerSlice, PassportsStackInTheHandsUpToTheTicketCountersCapacity) {
    const struct {
        int level;
        int capacity;
    } rows[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE("PlayerCapacity level " + std::to_string(row.level));
        GameScene game;
        game::save::WriteUpgradeLevel(game.store, "TicketCounter", game::save::kPlayerCapacity, row.level);
        StartAtTheTicketCounter(game);
        ASSERT_TRUE(Walk(game, {kLaneEast, kPassports}));
        int mostInFlight = 0;
        for (int frame = 0; frame < 240; ++frame) {  // 4 s on the pad, far longer than the stack needs
            game.Step();
            mostInFlight = std::max(mostInFlight, PassportsInFlight(game));
            ASSERT_LE(Carried(game), row.capacity);
        }
        EXPECT_EQ(mostInFlight, 1) << "passports fly one at a time";
        ASSERT_EQ(Carried(game), row.capacity);
        EXPECT_EQ(game.Player().carryType, game::PlayerController::CarryObjType::Passport);
        const engine::SceneObject* hand = game.Player().carryHolder->FindChild("Passport");
        for (int i = 0; i < row.capacity; ++i) {
            const engine::SceneObject& entry = *game.Player().listCarry[static_cast<size_t>(i)];
            EXPECT_EQ(entry.Parent(), game.Player().carryHolder.Get());
            EXPECT_NEAR(entry.LocalPosition().y, hand->LocalPosition().y + kPassportStep * i, 1e-4f);
        }
    }
}

TEST(PlayerSlice, AShiftAtTheTicketCounterIsKeptAcrossARetry) {
    GameScene game;
    game::save::WriteUpgradeLevel(game.store, "TicketCounter", game::save::kPlayerCapacity, 4);
    StartAtTheTicketCounter(game);
    const engine::SceneObject* startPanel = game.Scene().Find("/HUD/StartPanel");
    EXPECT_FALSE(startPanel->ActiveSelf());

    // Passports into the hands, then into the bin.
    ASSERT_TRUE(Walk(game, {kLaneEast, kPassports}));
    game.StepSeconds(2.0);
    ASSERT_EQ(Carried(game), 3);
    EXPECT_EQ(ShownInTheHands(game), 3);
    ASSERT_TRUE(Walk(game, {kLaneEast, kLaneWest, kBin}));
    game.StepSeconds(1.0);
    EXPECT_EQ(Carried(game), 0);
    EXPECT_EQ(ShownInTheHands(game), 0);

    // Cash in the wallet, paid into the second desk one unit per frame until it opens.
    game.Player().AddCash(60);
    EXPECT_EQ(game.store.GetInt("TotalCash", -1), 60);
    game::ObjectLock& desk2 = At<game::ObjectLock>(game, "/TicketCounter/Desk2");
    EXPECT_EQ(desk2.unlockText->text, "$25");
    ASSERT_TRUE(Walk(game, {kLaneWest, kCounterWestEnd, kCounterSouthWest, kMiddleLaneSouth, kDesk2Pad}));
    std::vector<int> prices{desk2.unlockPrice};
    for (int frame = 0; frame < 120 && !desk2.IsUnlock(); ++frame) {
        game.Step();
        if (desk2.unlockPrice != prices.back()) prices.push_back(desk2.unlockPrice);
    }
    ASSERT_TRUE(desk2.IsUnlock());
    ASSERT_GE(prices.size(), 2u);
    for (size_t i = 1; i < prices.size(); ++i) EXPECT_EQ(prices[i - 1] - prices[i], 1) << "at step " << i;
    EXPECT_EQ(prices.back(), 0);
    EXPECT_EQ(game.Player().cashAmount, 35);
    EXPECT_TRUE(desk2.blockObj->ActiveSelf());
    EXPECT_FALSE(desk2.holderObj->ActiveSelf());
    EXPECT_FALSE(desk2.lockObj->ActiveSelf());
    EXPECT_EQ(game.store.GetInt("TicketCounter Desk2", 0), 1);
    EXPECT_EQ(game.store.GetInt("TicketCounter Desk2_remainPrice", -1), 0);

    // The rest of the wallet goes into the third desk, which stays locked.
    game::ObjectLock& desk3 = At<game::ObjectLock>(game, "/TicketCounter/Desk3");
    ASSERT_TRUE(Walk(game, {kDesk3Pad}));
    game.StepSeconds(1.0);
    EXPECT_EQ(game.Player().cashAmount, 0);
    EXPECT_EQ(desk3.unlockPrice, 75);
    EXPECT_EQ(desk3.unlockText->text, "$75");
    EXPECT_FALSE(desk3.IsUnlock());
    EXPECT_EQ(game.store.GetInt("TicketCounter Desk3_remainPrice", -1), 75);
    EXPECT_EQ(game.store.GetInt("TotalCash", -1), 0) << "the autosave caught up with the payments";
    ASSERT_TRUE(Walk(game, {kMiddleLaneSouth}));
    game.Player().AddCash(25);

    // Retry: the scene is built again from its file and the store.
    game.Scene().Find("/HUD/RetryButton")->GetComponent<engine::Button>()->onClick.Fire();
    game.Scene().Find("/HUD/RetryConfirm/Backdrop/Card/Confirm")->GetComponent<engine::Button>()->onClick.Fire();
    game.Step(2);
    EXPECT_EQ(game.Scenes().LoadCount(), 2);
    EXPECT_TRUE(game.Scene().Find("/HUD/StartPanel")->ActiveSelf());
    EXPECT_FALSE(game::UiManager::In(game.Scene())->tapToStart);
    EXPECT_EQ(game.Player().cashAmount, 25);
    game::ObjectLock& desk2Again = At<game::ObjectLock>(game, "/TicketCounter/Desk2");
    EXPECT_TRUE(desk2Again.IsUnlock());
    EXPECT_TRUE(desk2Again.blockObj->ActiveSelf());
    EXPECT_FALSE(desk2Again.holderObj->ActiveSelf());
    game::ObjectLock& desk3Again = At<game::ObjectLock>(game, "/TicketCounter/Desk3");
    EXPECT_FALSE(desk3Again.IsUnlock());
    EXPECT_EQ(desk3Again.unlockPrice, 75);
    EXPECT_EQ(desk3Again.unlockText->text, "$75");
}

TEST(PlayerSlice, APassportBroughtToTheFirstDeskPaysAndTheGuestGoesOnToTheRestaurant) {
    GameScene game;
    StartAtTheTicketCounter(game);
    auto& officer = At<game::Officer>(game, "/TicketCounter/Officer1");
    ASSERT_TRUE(StepUntil(game, [&] { return officer.isMissingPartport; }, 30.0))
        << "the first passenger reaches the open desk and waits for a passport";

    ASSERT_TRUE(Walk(game, {kLaneEast, kPassports}));
    game.StepSeconds(0.6);
    ASSERT_EQ(Carried(game), 1);
    ASSERT_TRUE(Walk(game, {kLaneEast, kLaneDesk1, kDesk1Service}));
    game.StepSeconds(1.0);
    EXPECT_FALSE(officer.isMissingPartport);
    EXPECT_EQ(Carried(game), 0);
    EXPECT_GE(game.Player().cashAmount, 5);
    EXPECT_LE(game.Player().cashAmount, 9);

    // No police desk is open yet: the passenger waits in the lounge, then takes the open table.
    auto& table = At<game::Bed>(game, "/Restaurant/Table1");
    auto& lounge = At<game::Block>(game, "/CheckinLobby");
    bool sat = false;
    auto seatedThenAtTheTable = [&] {
        sat = sat || !lounge.usedChairs.empty();
        return table.isFull;
    };
    EXPECT_TRUE(StepUntil(game, seatedThenAtTheTable, 90.0));
    EXPECT_TRUE(sat) << "the lounge seat came first";
    EXPECT_NE(table.requestType, game::Bed::RequestType::None);
}

}  // namespace
