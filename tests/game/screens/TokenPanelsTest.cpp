/*
 * Drives the swap, bank and staking panels over a seeded store and checks what one entry does to
 * the balances, labels, sounds and saved values. Most cases build a new world, write the starting
 * wallet into its store and only then create the panels, because creating them loads the scene and
 * runs its first frame. Text then reaches a field either with its change event or by plain
 * assignment, and the panel's own method performs the trade. Sounds are hushed just before the
 * step under test, so a sound heard afterwards belongs to that step.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "game/core/SaveKeys.h"
#include "game/screens/TokenAmounts.h"
#include "tests/game/screens/TokenPanelsFixture.h"

namespace {

using namespace game_test;

// One cash is worth 0.00001 token, so 12345 cash becomes 0.12345 and 100000 cash becomes exactly
// 1. The preview is compared with the same conversion before the swap, so what is promised and
// what is paid can't drift apart.
TEST(UiSwap, SwappingCashGivesTokensAtTheExchangeRate) {
    const struct {
        int32_t cash;
        const char* tokens;
    } rows[] = {{1, "0.00001"}, {100000, "1.00000"}, {12345, "0.12345"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cash);
        GameWorld world;
        world.store.SetInt("TotalCash", 200000);
        TokenPanels ui(world);
        ui.Type("Swap", std::to_string(row.cash));
        EXPECT_EQ(ui.Text("Swap/Preview"), game::FormatTokenAmount(game::CashToTokens(row.cash)));
        ui.Hush();
        ui.swap->Swap();
        EXPECT_EQ(ui.player->cashAmount, 200000 - row.cash);
        EXPECT_EQ(game::FormatTokenAmount(ui.player->btcAmount), row.tokens);
        EXPECT_EQ(ui.player->btcAmount, game::RoundTokens(ui.player->btcAmount)) << "the balance is kept rounded";
        // A finished swap empties the field and resets the preview to "0.0", which is not the
        // five-decimal form that a real amount gets.
        EXPECT_EQ(ui.Text("Swap/Preview"), "0.0");
        EXPECT_EQ(ui.Input("Swap").text, "");
        EXPECT_TRUE(ui.Played("Cash"));
        // The fallback of -1 can't equal any expected amount, so a key that was never written
        // fails here too. No frame is stepped after the swap, so the swap itself must do the
        // storing.
        EXPECT_EQ(world.store.GetInt("TotalCash", -1), 200000 - row.cash) << "both sides are stored at once";
        EXPECT_EQ(game::save::ReadTokens(world.store, game::save::kTotalBtc), ui.player->btcAmount);
    }
}

// Covers two kinds of bad entry. Text that ParseCash rejects leaves the earlier preview standing,
// while a number it accepts replaces the preview even if the wallet can't cover it. Neither may
// move any money: 1001 is one more than the wallet holds, and 2147483648 is one more than an
// int32_t can hold.
TEST(UiSwap, EntriesThatAreNotAnAmountTheWalletHoldsChangeNothing) {
    const char* rows[] = {"", "0", "-5", "1001", "2147483648", "99999999999", "12a", "1.5"};
    for (const char* text : rows) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        GameWorld world;
        world.store.SetInt("TotalCash", 1000);
        TokenPanels ui(world);
        // A valid 7 goes in first to give the preview a known value, 0.00007. It also shows that a
        // swap after a rejected entry doesn't fall back to the last good amount.
        ui.Type("Swap", "7");
        ui.Type("Swap", text);
        if (game::ParseCash(text)) {
            EXPECT_NE(ui.Text("Swap/Preview"), game::FormatTokenAmount(game::CashToTokens(7)));
        } else {
            EXPECT_EQ(ui.Text("Swap/Preview"), game::FormatTokenAmount(game::CashToTokens(7))) << "ignored";
        }
        ui.Hush();
        ui.swap->Swap();
        EXPECT_EQ(ui.player->cashAmount, 1000);
        EXPECT_EQ(ui.player->btcAmount, 0.0f);
        EXPECT_FALSE(ui.Played("Cash"));
    }
}

// The swap clears the field but leaves its 600 pending. With 400 cash left, the next frame finds
// the pending amount too large and fills in the whole wallet, with the same click that the max
// button makes.
TEST(UiSwap, MaxFillsTheWholeWalletAndASwapLeavingLessRefillsItNextFrame) {
    GameWorld world;
    world.store.SetInt("TotalCash", 1000);
    TokenPanels ui(world);
    ui.Hush();
    ui.swap->InputMax();
    EXPECT_EQ(ui.Input("Swap").text, "1000");
    EXPECT_EQ(ui.Text("Swap/Preview"), "0.01000");
    EXPECT_TRUE(ui.Played("Click"));
    ui.Type("Swap", "600");
    ui.swap->Swap();
    ASSERT_EQ(ui.player->cashAmount, 400);
    ui.Hush();
    world.Step();
    EXPECT_EQ(ui.Input("Swap").text, "400") << "the pending 600 is above the wallet now";
    EXPECT_TRUE(ui.Played("Click"));
    EXPECT_EQ(ui.Text("Swap/Balance"), "400");
}

// A token sells for 100000 cash, and exact halves go to the even neighbour: 0.000005 is 0.5 and
// pays 0, 0.000015 is 1.5 and pays 2, 0.000025 is 2.5 and also pays 2.
TEST(UiBank, SellingTokensGivesCashRoundedHalfToEven) {
    const struct {
        const char* tokens;
        int32_t cash;
    } rows[] = {{"0.00001", 1}, {"0.000005", 0}, {"0.000015", 2}, {"0.000025", 2}, {"1.23456", 123456}, {"0.3", 30000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tokens);
        GameWorld world;
        world.store.SetString("TotalBTC", "5");
        TokenPanels ui(world);
        ui.Type("Bank", row.tokens);
        EXPECT_EQ(ui.Text("Bank/Preview"), std::to_string(row.cash));
        ui.Hush();
        ui.bank->Swap();
        EXPECT_EQ(ui.player->cashAmount, row.cash);
        // The expected value repeats the subtraction in float, so the comparison can be exact. A
        // sale leaves the difference unrounded, unlike a swap of cash into tokens, which keeps the
        // balance rounded.
        EXPECT_EQ(ui.player->btcAmount, 5.0f - *game::ParseTokens(row.tokens)) << "plain float subtraction";
        EXPECT_EQ(ui.Text("Bank/Preview"), "0");
        EXPECT_EQ(ui.Input("Bank").text, "");
        EXPECT_TRUE(ui.Played("Cash"));
    }
}

// An entry above the balance is previewed as typed at first, 0.7 as 70000. The limit is applied in
// the next frame, which rewrites both field and preview to the held 0.5, and the sale then empties
// the balance.
TEST(UiBank, EnteringMoreThanHeldBecomesTheWholeBalanceNextFrame) {
    GameWorld world;
    world.store.SetString("TotalBTC", "0.5");
    TokenPanels ui(world);
    ui.Type("Bank", "0.7");
    EXPECT_EQ(ui.Text("Bank/Preview"), "70000");
    ui.Hush();
    world.Step();
    EXPECT_EQ(ui.Input("Bank").text, "0.50000");
    EXPECT_EQ(ui.Text("Bank/Preview"), "50000");
    EXPECT_TRUE(ui.Played("Click"));
    ui.bank->Swap();
    EXPECT_EQ(ui.player->cashAmount, 50000);
    EXPECT_EQ(ui.player->btcAmount, 0.0f);
}

// In the overflow row 2 tokens would pay 200000 cash, and 2147400000 + 200000 is past the int32_t
// limit of 2147483647. The sale must be refused whole, with neither side changed.
TEST(UiBank, RefusesNothingToSellMoreThanHeldBadTextAndCashTheWalletCannotHold) {
    const struct {
        const char* why;
        const char* text;
        int32_t cash;
    } rows[] = {{"empty", "", 0},           {"zero", "0", 0},       {"above the balance", "2.5", 0},
                {"two points", "1.2.3", 0}, {"letters", "abc", 0}, {"wallet overflow", "2", 2147400000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        GameWorld world;
        world.store.SetString("TotalBTC", "2");
        world.store.SetInt("TotalCash", row.cash);
        TokenPanels ui(world);
        // No frame runs between this entry and the sale, so 2.5 is not first cut down to the
        // balance of 2.
        ui.Input("Bank").text = row.text;
        ui.Hush();
        ui.bank->Swap();
        EXPECT_EQ(ui.player->btcAmount, 2.0f);
        EXPECT_EQ(ui.player->cashAmount, row.cash);
        EXPECT_FALSE(ui.Played("Cash"));
    }
}

TEST(UiStaking, StakingTheWholeBalanceIsAllowedAndLeavesNothing) {
    GameWorld world;
    world.store.SetString("TotalBTC", "0.123456");  // shown as 0.12346, a little above what is held
    TokenPanels ui(world);
    ui.Hush();
    ui.stake->InputMax();
    EXPECT_EQ(ui.Input("Stake").text, "0.12346");
    EXPECT_TRUE(ui.Played("Click"));
    // The field asks for 0.12346 while only 0.123456 is held. The stake must take the held amount
    // itself, so that the balance ends at exactly zero, not slightly below it, and the stored
    // stake keeps its sixth decimal.
    ui.stake->Stake();
    EXPECT_EQ(ui.player->btcAmount, 0.0f);
    EXPECT_EQ(ui.player->btcTVLAmount, 0.123456f);
    EXPECT_EQ(ui.Text("Stake/Tvl"), "0.12346");
    EXPECT_EQ(ui.Input("Stake").text, "");
    EXPECT_EQ(world.store.GetString("StakedBTC", ""), "0.123456");
}

TEST(UiStaking, StakeRefusesWhatIsNotHeldOrNotAnAmount) {
    for (const char* text : {"", "0", "0.2", "x", "."}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        GameWorld world;
        world.store.SetString("TotalBTC", "0.1");
        TokenPanels ui(world);
        ui.Input("Stake").text = text;
        ui.Hush();
        ui.stake->Stake();
        EXPECT_EQ(ui.player->btcAmount, 0.1f);
        EXPECT_EQ(ui.player->btcTVLAmount, 0.0f);
        EXPECT_FALSE(ui.Played("Click"));
    }
}

// Unstaking pays back the stake and the reward together and clears both. With nothing staked the
// balance stays at 0.25, yet the cash sound still plays, unlike a claim without a reward.
TEST(UiStaking, UnstakeReturnsTotalAndRewardAndWithNothingStakedOnlyPlaysCash) {
    const struct {
        const char* staked;
        const char* reward;
        float balance;
    } rows[] = {{"0", "0", 0.25f}, {"0.5", "0.000125", (0.5f + 0.000125f) + 0.25f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.staked);
        GameWorld world;
        world.store.SetString("TotalBTC", "0.25");
        world.store.SetString("StakedBTC", row.staked);
        world.store.SetString("RewardBTC", row.reward);
        TokenPanels ui(world);
        ui.Hush();
        ui.stake->Unstake();
        EXPECT_EQ(ui.player->btcAmount, row.balance);
        EXPECT_EQ(ui.player->btcTVLAmount, 0.0f);
        EXPECT_EQ(ui.player->btcRewardAmount, 0.0f);
        EXPECT_EQ(ui.Text("Stake/Tvl"), "0.00000");
        EXPECT_EQ(ui.Text("Stake/Reward"), "0.000000");
        EXPECT_TRUE(ui.Played("Cash"));
    }
}

// A claim rounds the new balance to five decimals: 0.25 + 0.000135 is 0.250135, a tie that goes up
// to the even 0.25014. Without a reward neither the balance nor the sound may react.
TEST(UiStaking, ClaimMovesARewardIntoTheBalanceAndWithNoRewardDoesNothing) {
    const struct {
        const char* reward;
        float balance;
        bool sound;
    } rows[] = {{"0", 0.25f, false}, {"0.000125", 0.25012f, true}, {"0.000135", 0.25014f, true}};  // 0.250125: a tie, to even
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reward);
        GameWorld world;
        world.store.SetString("TotalBTC", "0.25");
        world.store.SetString("RewardBTC", row.reward);
        TokenPanels ui(world);
        ui.Hush();
        ui.stake->Claim();
        EXPECT_EQ(ui.player->btcAmount, row.balance) << "rounded to five decimals";
        EXPECT_EQ(ui.player->btcRewardAmount, 0.0f);
        EXPECT_EQ(ui.Played("Cash"), row.sound);
        world.Step();
        EXPECT_EQ(ui.Text("Stake/Reward"), "0.000000");
    }
}

// Swapping 30000 of 50000 cash gives 0.3 token, of which 0.1 is staked. The reload builds a new
// scene over the same store, so each value checked afterwards, the unclaimed reward included, must
// have been saved.
TEST(TokenBalances, SwappedTokensStakeAndRewardAreStillThereAfterAReload) {
    GameWorld world;
    world.store.SetInt("TotalCash", 50000);
    world.store.SetString("RewardBTC", "0.000125");
    TokenPanels ui(world);
    ui.Type("Swap", "30000");
    ui.swap->Swap();
    ui.Input("Stake").text = "0.1";
    ui.stake->Stake();
    // Taken from the live player because 0.3 minus 0.1 in float need not equal the literal 0.2.
    const float balance = ui.player->btcAmount;
    ui.Reload();
    EXPECT_EQ(ui.player->btcAmount, balance);
    EXPECT_EQ(ui.player->btcTVLAmount, 0.1f);
    EXPECT_EQ(ui.player->btcRewardAmount, 0.000125f);
    EXPECT_EQ(ui.player->cashAmount, 20000);
    EXPECT_EQ(ui.Text("Stake/Tvl"), "0.10000");
}

TEST(TokenBalances, ACorruptBalanceReadsZeroWithAWarningAndLosesNothingElse) {
    const struct {
        const char* text;
    } rows[] = {{"lots"}, {"-1"}, {"nan"}, {"inf"}, {"0.5x"}, {""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        GameWorld world;
        world.store.SetInt("TotalCash", 777);
        world.store.SetString("TotalBTC", row.text);
        world.store.SetString("StakedBTC", "0.25");
        // The capture has to exist before the panels, since the warning is logged while they load.
        engine::ScopedLogCapture log;
        TokenPanels ui(world);
        EXPECT_EQ(ui.player->btcAmount, 0.0f);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"TotalBTC\""));
        EXPECT_EQ(ui.player->btcTVLAmount, 0.25f);
        EXPECT_EQ(ui.player->cashAmount, 777);
        // Loading must not write the zero back over the unreadable text. The fallback "?" matches
        // no row, so a deleted key would fail as well.
        EXPECT_EQ(world.store.GetString("TotalBTC", "?"), row.text) << "kept until the next change";
    }
}

}  // namespace
