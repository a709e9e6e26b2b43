/*
 * Tests the two upgrade rows, capacity and speed, that the areas share. Opening the upgrades for
 * an area makes the rows show its stored levels, and a row's Upgrade then raises that area's
 * level, takes the price from the player and stores the new wallet. The tests compare the live
 * wallet with the stored one after purchases, and the last one does so while a payout and the
 * autosave are running.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/time/Routine.h"
#include "game/core/SaveKeys.h"
#include "tests/game/screens/PanelWorld.h"

namespace {

using game::save::kPlayerCapacity;
using game::save::kWorkingSpeed;
using game_test::PanelWorld;

// Far above the 6300 that one row costs from the first level to the top, so no purchase here fails
// for lack of cash.
constexpr int32_t kPlenty = 1'000'000;

// Which of the row's three objects are switched on; at the top level only the max label is left.
struct Looks {
    bool buy, free, max;
};

Looks LooksOf(game::UiUpgrade& row) { return {row.btnBuyObj->ActiveSelf(), row.btnFreeObj->ActiveSelf(), row.maxObj->ActiveSelf()}; }

// Levels 0 and 1 look the same and are the only ones offering the free button. The multiplier
// shown is the one the next level brings, so from level 4 on it stays at the last value. The
// panels are new for each level, so "-" is what the price label held before any price was written
// to it.
TEST(UiUpgrade, EachStoredLevelShowsTheNextMultiplierItsPriceAndItsButtons) {
    const struct {
        int32_t level;
        const char* price;  // "-": the label keeps what it showed
        const char* capacity;
        const char* speed;
        Looks looks;
    } rows[] = {
        {0, "300", "1.5x", "1.3x", {true, true, false}},  // "1 or less"
        {1, "300", "1.5x", "1.3x", {true, true, false}},
        {2, "1K", "2x", "1.6x", {true, false, false}},
        {3, "5K", "2.5x", "2x", {true, false, false}},
        {4, "-", "2.5x", "2x", {false, false, true}},
        {5, "-", "2.5x", "2x", {false, false, true}},  // "4 or more"
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        PanelWorld panels;
        game::save::WriteUpgradeLevel(panels.world.store, "TicketCounter", kPlayerCapacity, row.level);
        game::save::WriteUpgradeLevel(panels.world.store, "TicketCounter", kWorkingSpeed, row.level);
        panels.OpenUpgrades("TicketCounter");
        for (const char* key : {"PlayerCapacity", "WorkingSpeed"}) {
            SCOPED_TRACE(key);
            game::UiUpgrade& ui = panels.Row(key);
            EXPECT_EQ(ui.textPrice->text, row.price);
            EXPECT_EQ(ui.textValue->text, std::string(key) == "PlayerCapacity" ? row.capacity : row.speed);
            const Looks looks = LooksOf(ui);
            EXPECT_EQ(looks.buy, row.looks.buy);
            EXPECT_EQ(looks.free, row.looks.free);
            EXPECT_EQ(looks.max, row.looks.max);
        }
    }
}

// An area with no stored level starts at 1, so the three purchases lead to 4 for 300, 1000 and
// 5000. The fourth call finds the top level and must charge nothing.
TEST(UiUpgrade, BuyingChargesTheLabelledPriceStepByStepAndNothingAtTheTop) {
    PanelWorld panels(kPlenty);
    panels.OpenUpgrades("TicketCounter");
    game::UiUpgrade& row = panels.Row("WorkingSpeed");
    for (int32_t price : {300, 1000, 5000, 0}) {
        SCOPED_TRACE(price);
        const int32_t before = panels.Player().cashAmount;
        row.Upgrade();
        EXPECT_EQ(before - panels.Player().cashAmount, price);
        EXPECT_EQ(panels.StoredCash(), panels.Player().cashAmount);
    }
    EXPECT_EQ(panels.Area("TicketCounter").GetUpgradeLevel(kWorkingSpeed), 4);
    EXPECT_TRUE(row.maxObj->ActiveSelf());
}

// A wallet equal to the price is enough, and the panel stays open, unlike after a refused
// purchase.
TEST(UiUpgrade, ExactlyThePriceBuysTheLevelAndLeavesNothing) {
    PanelWorld panels(300);
    panels.OpenUpgrades("TicketCounter");
    panels.Row("PlayerCapacity").Upgrade();
    EXPECT_EQ(panels.Area("TicketCounter").GetUpgradeLevel(kPlayerCapacity), 2);
    EXPECT_EQ(panels.Player().cashAmount, 0);
    EXPECT_EQ(panels.StoredCash(), 0);
    EXPECT_TRUE(panels.Upgrades().ActiveSelf());
}

TEST(UiUpgrade, TooLittleCashClosesTheUpgradePanelAndChangesNothing) {
    PanelWorld panels(299);
    panels.OpenUpgrades("TicketCounter");
    panels.Row("PlayerCapacity").Upgrade();
    EXPECT_FALSE(panels.Upgrades().ActiveSelf());
    EXPECT_EQ(panels.Player().cashAmount, 299);
    EXPECT_EQ(panels.StoredCash(), 299);
    // The fallback of -1 comes back only if the key was never written, so a refusal must not even
    // store the unchanged level.
    EXPECT_EQ(panels.world.store.GetInt("TicketCounter_PlayerCapacity", -1), -1);
}

// The cash is changed directly on the player, so the row has to notice it in the next step. A
// default-built Button supplies the normal colour to compare with.
TEST(UiUpgrade, TheBuyButtonLooksDisabledOnlyWhileTheWalletIsShort) {
    PanelWorld panels(299);
    panels.OpenUpgrades("TicketCounter");
    engine::Button& buy = *panels.Row("PlayerCapacity").btnBuyObj->GetComponent<engine::Button>();
    const engine::Color authored = engine::Button().color;
    EXPECT_NE(buy.color, authored);
    panels.Player().cashAmount = 300;
    panels.Step();
    EXPECT_EQ(buy.color, authored);
}

// One row object serves both areas. After showing the maximum for the ticket counter it must
// return to the first-level look for the restaurant, and the purchase must raise the restaurant
// from 1 to 2 while the ticket counter stays at 4.
TEST(UiUpgrade, TheSharedRowsFollowTheAreaWhoseHirePanelOpenedLast) {
    PanelWorld panels(kPlenty);
    game::save::WriteUpgradeLevel(panels.world.store, "TicketCounter", kPlayerCapacity, 4);
    panels.OpenUpgrades("TicketCounter");
    game::UiUpgrade& row = panels.Row("PlayerCapacity");
    EXPECT_TRUE(row.maxObj->ActiveSelf());
    panels.Hire().CloseUpgrades();
    panels.OpenUpgrades("Restaurant");
    EXPECT_FALSE(row.maxObj->ActiveSelf());
    EXPECT_TRUE(row.btnBuyObj->ActiveSelf());
    EXPECT_TRUE(row.btnFreeObj->ActiveSelf());
    row.Upgrade();
    EXPECT_EQ(panels.Area("Restaurant").GetUpgradeLevel(kPlayerCapacity), 2);
    EXPECT_EQ(panels.Area("TicketCounter").GetUpgradeLevel(kPlayerCapacity), 4);
}

// A payout coin by coin and the once-a-second autosave run while the player buys:
// neither may store an older wallet over the one the purchase stored.
TEST(UiUpgrade, APurchaseDuringAPayoutIsNeverUndoneByTheAutosaveOrThePayout) {
    PanelWorld panels(400);
    panels.OpenUpgrades("TicketCounter");
    panels.Player().StartRoutine(panels.Player().GetCash(100, false));
    panels.StepSeconds(1.0);  // about 20 coins in, an autosave done
    const int32_t beforeBuy = panels.Player().cashAmount;
    // These two bounds make sure the purchase falls in the middle of the payout; before or after
    // it, the test would prove nothing.
    ASSERT_GT(beforeBuy, 400);
    ASSERT_LT(beforeBuy, 500);
    panels.Row("PlayerCapacity").Upgrade();
    EXPECT_EQ(panels.Player().cashAmount, beforeBuy - 300);
    EXPECT_EQ(panels.StoredCash(), beforeBuy - 300);
    for (int i = 0; i < 6 * 60; ++i) {  // the rest of the payout and several autosaves
        panels.Step();
        // After the purchase the wallet only grows, so a stored amount above the live one can only
        // date from before it. A stored amount below it is fine, as coins may have arrived since
        // the last save.
        ASSERT_LE(panels.StoredCash(), panels.Player().cashAmount) << "an older, larger wallet was stored";
    }
    EXPECT_EQ(panels.Player().cashAmount, 400 + 100 - 300);
    EXPECT_EQ(panels.StoredCash(), 200);
}

}  // namespace
