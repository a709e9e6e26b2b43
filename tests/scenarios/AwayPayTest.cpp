// Pay for time away on the real game scene: the full complex's staff set the
// rate while the player stands idle, and a return an hour later offers that
// rate's pay, doubled by a video watched to the end.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/VideoAds.h"
#include "engine/ui/Widgets.h"
#include "game/player/PlayerController.h"
#include "game/screens/OfflineEarnings.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

constexpr int32_t kNow = 1'700'000'000;  // what the scenario's UTC clock reads

void Restore(engine::KeyValueStore& store, const std::vector<engine::KeyValueStore::Entry>& entries) {
    for (const engine::KeyValueStore::Entry& entry : entries) {
        if (entry.kind == engine::ValueKind::Int)
            store.SetInt(entry.key, std::stoi(entry.value));
        else
            store.SetString(entry.key, entry.value);
    }
}

TEST(AwayPay, TheStaffRateOfTenMinutesOfPlayPaysAnHourAwayAndAVideoDoublesIt) {
    std::vector<engine::KeyValueStore::Entry> saved;
    float rate = 0.0f;
    {
        GameScene game;
        for (const auto& [key, value] : scenario::FullComplexSave()) game.store.SetInt(key, value);
        ASSERT_TRUE(game.Load());
        game.Step();
        EXPECT_FALSE(game::OfflineEarnings::In(game.Scene())->panel) << "a save without a last-seen time";
        game.StepSeconds(600.0);  // the player never moves: all pay but the hotel's is the staff's
        const int32_t earned = game.Player().cashAmount;
        // The rate is stored every few seconds and slides down by half a percent a second
        // between two payouts, so it is taken just after a save, when the store has it.
        const std::string before = game.store.GetString("StaffCashRate", "");
        for (int frame = 0; frame < 10 * 60 && game.store.GetString("StaffCashRate", "") == before; ++frame) game.Step();
        ASSERT_NE(game.store.GetString("StaffCashRate", ""), before) << "the rate was not stored within ten seconds";
        rate = game::OfflineEarnings::In(game.Scene())->CashRate();
        EXPECT_GT(rate, 0.2f);
        EXPECT_LT(rate, 1.3f * earned / 600.0f);
        EXPECT_GT(rate, 0.6f * earned / 600.0f);
        saved = game.store.Entries();
    }
    GameScene game;
    engine::VideoAds ads;
    Restore(game.store, saved);
    game.store.SetInt("LastSeenUTC", kNow - 3600);
    const int32_t cash = game.store.GetInt("TotalCash", 0);
    ASSERT_TRUE(game.Load());
    game.Scene().GetSystem<engine::Devices>().ads = &ads;
    auto step = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / scenario::kFrame + 0.5); ++i) {
            ads.Tick(static_cast<float>(scenario::kFrame));
            game.Step();
        }
    };
    step(0.1);
    game::OfflineEarnings& away = *game::OfflineEarnings::In(game.Scene());
    ASSERT_TRUE(away.panel && away.panel->ActiveSelf());
    const int32_t offer = away.Offer().cash;
    EXPECT_NEAR(offer, std::stof(game.store.GetString("StaffCashRate", "")) * 3600, 1.0);
    EXPECT_NEAR(offer, rate * 3600, 0.02 * offer);
    away.doubleButton->onClick.Fire();
    step(engine::VideoAds::kLoadSeconds + 0.1 + engine::VideoAds::kVideoSeconds);
    EXPECT_FALSE(away.panel->ActiveSelf());
    EXPECT_GE(game.store.GetInt("TotalCash", 0), cash + 2 * offer);
    EXPECT_EQ(game.store.GetInt("AwayOffer", -1), 0);
}

}  // namespace
