/*
 * Checks what staff earn while the game is closed: how the pay rate is measured and saved, how an
 * absence becomes an offer, and how the offer is credited once, plain or doubled by a video.
 * AwayWorld loads a small scene over a prepared key-value store, and that store is the state that
 * survives a Reload. Most tests prepare a save, let the first frame work out the offer, then press
 * the panel's buttons and compare the player's cash with the stored cash. The last tests build
 * their scene in code or call the component directly.
 */
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"
#include "engine/ui/VideoAds.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "game/player/ItemCarrier.h"
#include "game/player/PlayerController.h"
#include "game/screens/OfflineEarnings.h"
#include "game/screens/UiManager.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/SpawnManager.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using engine::VideoAdMode;
using engine::VideoAds;
using game::OfflineEarnings;
using game_test::GameWorld;
using game_test::kFrame;

// The save keeps the area's number of hired staff under this key; a save with 0 here gets no
// offer.
constexpr const char* kStaffKey = "TicketCounter_workers";

// tests/game/fixtures/away.json (a display, an ad manager, a player and one area
// without staff) over a store the test prepares, with the desktop video service
// ticked on the same frames. Reload starts the scene again over the same store.
struct AwayWorld {
    // The store is filled before Load, because the first frame already reads it to work out the
    // offer.
    explicit AwayWorld(const std::function<void(engine::KeyValueStore&)>& prepare = {}) {
        engine::RegisterScreenComponents(registry);
        RegisterGameComponents(registry);
        if (prepare) prepare(world.store);
        Load();
    }
    void Load() {
        const engine::SceneLoadResult result = engine::SceneLoader(registry, "content/prefabs")
                                                   .LoadFile("tests/game/fixtures/away.json", world.Scene());
        EXPECT_TRUE(result.Ok()) << (result.errors.empty() ? "" : result.errors.front());
        // The new scene has its own Devices, so the service is attached after each load and before
        // the first frame runs.
        world.Scene().GetSystem<engine::Devices>().ads = &ads;
        Step();
    }
    /// The game quits, stays closed `awaySeconds` and starts again.
    void Reload(int64_t awaySeconds = 0) {
        // The old scene ends before the clock moves, so no frame of it runs at the later time and
        // the whole gap counts as absence.
        world.Reload();
        world.now += awaySeconds;
        Load();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The ad service ticks ahead of the scene, so what it reports in a frame is there for
            // the scene in that same frame.
            ads.Tick(static_cast<float>(kFrame));
            world.Step();
        }
    }
    // Adding 0.5 rounds to the nearest frame; without it a quotient of 5.9999 would be cut to 5
    // frames.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

    OfflineEarnings& Away() { return *OfflineEarnings::In(world.Scene()); }
    bool PanelShown() { return Away().panel && Away().panel->ActiveSelf(); }
    game::PlayerController& Player() { return *game::PlayerController::In(world.Scene()); }
    // Reads the saved amount, not the player's running one, so a credit that was not written to
    // the store shows up as a difference.
    int32_t StoredCash() const { return world.store.GetInt("TotalCash", 0); }

    GameWorld world;
    engine::ComponentRegistry registry;
    VideoAds ads;
};

// A save that earned 2 cash a second with one hired staff member and was last seen `ago` seconds before now.
std::function<void(engine::KeyValueStore&)> Away(int64_t ago, int32_t staff = 1) {
    // Captures by copy, since the returned function runs after the parameters are gone.
    return [=](engine::KeyValueStore& store) {
        store.SetInt("TotalCash", 100);
        store.SetInt(kStaffKey, staff);
        store.SetString("StaffCashRate", "2");
        // A negative `ago` puts the last visit in the future, as when the device's clock was set
        // back.
        store.SetInt("LastSeenUTC", static_cast<int32_t>(1'700'000'000 - ago));
    };
}

// At 2 cash a second, 600 seconds offer 1200. Three hours are 10800 seconds, cut to 7200, which
// offers 14400. Exactly 300 seconds still pay nothing, so the limit itself is excluded. The text
// shows the real absence even where the pay is capped.
TEST(OfflineEarnings, AnAbsencePaysTheStaffRateForUpToTwoHoursAndOnlyPastFiveMinutes) {
    struct Row {
        const char* name;
        int64_t ago;
        int32_t staff;
        int32_t offer;
        const char* awayText;  // a fragment of the panel's text; null: no panel
        // Empty means the message must be empty too; null goes with a null awayText and is not
        // read.
        const char* capNote;
    };
    const Row rows[] = {
        {"four minutes", 240, 1, 0, nullptr, nullptr},
        {"exactly five minutes", 300, 1, 0, nullptr, nullptr},
        {"ten minutes", 600, 1, 1200, "10 min", ""},
        {"three hours, capped", 3 * 3600, 1, 14400, "3 h 00 min", "up to 2 h 00 min"},
        {"two days, capped", 2 * 86400 + 3600, 1, 14400, "2 d 1 h", "up to 2 h 00 min"},
        {"clock set back", -3600, 1, 0, nullptr, nullptr},
        {"no staff hired", 3600, 0, 0, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AwayWorld w(Away(row.ago, row.staff));
        EXPECT_EQ(w.Away().Offer().cash, row.offer);
        EXPECT_EQ(w.world.store.GetInt("AwayOffer", 0), row.offer);  // stored before the panel shows
        // The time is moved up to now even when nothing is offered, so the same absence cannot be
        // counted again at the next start.
        EXPECT_EQ(w.world.store.GetInt("LastSeenUTC", 0), w.world.now);
        EXPECT_EQ(w.PanelShown(), row.awayText != nullptr);
        // An offer alone leaves the wallet as it was; the cash arrives on collecting.
        EXPECT_EQ(w.StoredCash(), 100);
        // Rows without a panel stop here, because their capNote is null and is dereferenced below.
        if (!row.awayText) continue;
        EXPECT_NE(w.Away().awayText->text.find(row.awayText), std::string::npos) << w.Away().awayText->text;
        EXPECT_EQ(w.Away().amountText->text, "$" + game::UiManager::FormatNumber(row.offer));
        if (*row.capNote) {
            EXPECT_NE(w.Away().messageText->text.find(row.capNote), std::string::npos);
        } else {
            EXPECT_EQ(w.Away().messageText->text, "");
        }
    }
}

TEST(OfflineEarnings, AClockSetBackStoresNowSoTheNextAbsenceCountsFromThere) {
    AwayWorld w(Away(-3600));
    EXPECT_FALSE(w.PanelShown());
    // The first start replaced the future time with now, so 1200 seconds at 2 a second give 2400.
    // Had the future time stayed, this start would still lie 2400 seconds before it and pay
    // nothing.
    w.Reload(1200);
    EXPECT_EQ(w.Away().Offer().cash, 2400);
}

TEST(OfflineEarnings, ASaveFromBeforeTheseKeysShowsNothingAndStartsMeasuring) {
    AwayWorld w([](engine::KeyValueStore& store) { store.SetInt(kStaffKey, 1); });
    EXPECT_FALSE(w.PanelShown());
    EXPECT_EQ(w.world.store.GetInt("LastSeenUTC", 0), w.world.now);
    // Long enough for the first save of the measured rate. The default of an empty string tells a
    // missing key from the stored "0".
    w.StepSeconds(5.1);
    EXPECT_EQ(w.world.store.GetString("StaffCashRate", ""), "0");
}

TEST(OfflineEarnings, BadStoredValuesPayNothingAndNameTheKeyAndValue) {
    struct Row {
        const char* key;
        // Optional because 0 is itself a tested value and could not stand for "no number". Each
        // row sets either this or text.
        std::optional<int32_t> number;
        const char* text;
        const char* logged;
    };
    // "nan" and "1e30" both parse as floating-point numbers, so a check that the text is a number
    // would let them through. The integers fit into 32 bits, but lie outside what an offer or a
    // time may hold; 99999 seconds, for one, is beyond the cap of 7200.
    const Row rows[] = {
        {"StaffCashRate", std::nullopt, "nan", "\"StaffCashRate\" holds \"nan\""},
        {"StaffCashRate", std::nullopt, "-3", "\"StaffCashRate\" holds \"-3\""},
        {"StaffCashRate", std::nullopt, "1e30", "\"StaffCashRate\" holds \"1e30\""},
        {"StaffCashRate", std::nullopt, "lots", "\"StaffCashRate\" holds \"lots\""},
        {"LastSeenUTC", -5, nullptr, "\"LastSeenUTC\" holds -5"},
        {"LastSeenUTC", 0, nullptr, "\"LastSeenUTC\" holds 0"},
        {"AwayOffer", -100, nullptr, "\"AwayOffer\" holds -100"},
        {"AwayOffer", 2'000'000'000, nullptr, "\"AwayOffer\" holds 2000000000"},
        {"AwayOfferSeconds", -1, nullptr, "\"AwayOfferSeconds\" holds -1"},
        {"AwayOfferSeconds", 99999, nullptr, "\"AwayOfferSeconds\" holds 99999"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + (row.text ? row.text : std::to_string(*row.number)));
        // The capture starts before the world, since the warnings are logged while the world is
        // being constructed.
        engine::ScopedLogCapture log;
        AwayWorld w([&](engine::KeyValueStore& store) {
            store.SetInt("TotalCash", 100);
            store.SetInt(kStaffKey, 1);
            store.SetInt("LastSeenUTC", 1'700'000'000 - 3 * 3600);
            store.SetInt("AwayOfferSeconds", 600);
            // Gives these rows a kept offer of 500, so that the bad seconds are what voids it.
            if (std::string(row.key) == "AwayOfferSeconds") store.SetInt("AwayOffer", 500);
            // Written last, so the bad value replaces the good one set above under the same key.
            if (row.number) store.SetInt(row.key, *row.number);
            if (row.text) store.SetString(row.key, row.text);
        });
        EXPECT_FALSE(w.PanelShown());
        EXPECT_EQ(w.Away().Offer().cash, 0);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, row.logged));
        EXPECT_EQ(w.StoredCash(), 100);
        EXPECT_EQ(w.world.store.GetInt("LastSeenUTC", 0), w.world.now);
    }
}

TEST(OfflineEarnings, CollectCreditsTheOfferOnceInOneTransactionWithTheWallet) {
    AwayWorld w(Away(600));
    ASSERT_TRUE(w.PanelShown());
    // One further commit means the wallet and the cleared offer are written together. With two, a
    // game killed in between could pay the offer twice or lose it.
    const uint64_t commits = w.world.store.CommitCount();
    w.Away().collectButton->onClick.Fire();
    EXPECT_EQ(w.world.store.CommitCount(), commits + 1);
    EXPECT_EQ(w.Player().cashAmount, 1300);
    EXPECT_EQ(w.StoredCash(), 1300);
    // The default of -1 tells a stored 0 from a key that is missing.
    EXPECT_EQ(w.world.store.GetInt("AwayOffer", -1), 0);
    EXPECT_FALSE(w.PanelShown());
    // Called directly, as the panel with its button is already hidden; the offer is 0 by now, so
    // nothing is added.
    w.Away().Collect();
    EXPECT_EQ(w.Player().cashAmount, 1300);
    w.Reload();
    EXPECT_FALSE(w.PanelShown());
    EXPECT_EQ(w.StoredCash(), 1300);
}

TEST(OfflineEarnings, AVideoWatchedToTheEndDoublesTheCredit) {
    AwayWorld w(Away(600));
    w.StepSeconds(0.1);  // the ad service answers its initialisation
    w.Away().doubleButton->onClick.Fire();
    EXPECT_TRUE(w.Away().WaitingForVideo());
    w.Away().collectButton->onClick.Fire();  // no plain collect while the video is on its way
    EXPECT_EQ(w.Player().cashAmount, 100);
    w.StepSeconds(VideoAds::kLoadSeconds + 0.1);
    ASSERT_TRUE(w.ads.IsShowing());
    // Together with the 0.1 seconds left over from loading, this runs past the video's end. The
    // credit is 100 + 2 * 1200 = 2500.
    w.StepSeconds(VideoAds::kVideoSeconds);
    EXPECT_EQ(w.Player().cashAmount, 2500);
    EXPECT_EQ(w.StoredCash(), 2500);
    EXPECT_EQ(w.world.store.GetInt("AwayOffer", -1), 0);
    EXPECT_FALSE(w.PanelShown());
}

TEST(OfflineEarnings, AVideoThatFailsOrIsClosedEarlyTellsThePlayerAndLeavesThePlainCollect) {
    struct Row {
        const char* name;
        VideoAdMode mode;
        bool skip;
        const char* told;
    };
    const Row rows[] = {
        {"fails to load", VideoAdMode::FailLoad, false, "No video can play right now"},
        {"breaks off", VideoAdMode::FailShow, false, "No video can play right now"},
        {"no ads on the device", VideoAdMode::Unsupported, false, "No video can play right now"},
        {"closed early", VideoAdMode::Normal, true, "closed early"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AwayWorld w(Away(600));
        w.ads.SetMode(row.mode);
        w.StepSeconds(0.1);
        w.Away().doubleButton->onClick.Fire();
        w.StepSeconds(VideoAds::kLoadSeconds + 0.1);
        // In normal mode the video is on screen after the loading time, so skipping it here closes
        // it before its end.
        if (row.skip) w.ads.Skip();
        w.StepSeconds(VideoAds::kFailShowSeconds + 0.1);
        EXPECT_FALSE(w.Away().WaitingForVideo());
        EXPECT_NE(w.Away().messageText->text.find(row.told), std::string::npos) << w.Away().messageText->text;
        // After a failed try the double button stays off, while the plain collect comes back with
        // the offer untouched at 1200.
        EXPECT_FALSE(w.Away().doubleButton->interactable);
        EXPECT_TRUE(w.Away().collectButton->interactable);
        EXPECT_EQ(w.Player().cashAmount, 100);
        EXPECT_EQ(w.world.store.GetInt("AwayOffer", 0), 1200);
        w.Away().collectButton->onClick.Fire();
        EXPECT_EQ(w.Player().cashAmount, 1300);
        EXPECT_EQ(w.StoredCash(), 1300);
    }
}

TEST(OfflineEarnings, AGameKilledWithTheOfferOpenShowsItAgainAndPaysItOnce) {
    AwayWorld w(Away(600));
    ASSERT_EQ(w.Away().Offer().cash, 1200);
    // An absence of 0 seconds earns nothing new, but must not drop the offer kept in the store.
    w.Reload();  // no collect: the game died with the panel open
    ASSERT_TRUE(w.PanelShown());
    EXPECT_EQ(w.Away().Offer().cash, 1200);
    w.Reload(1800);  // and stayed away another half hour
    // The new absence is added to the kept offer: 1800 seconds at 2 a second bring 3600 on top of
    // 1200.
    EXPECT_EQ(w.Away().Offer().cash, 1200 + 3600);
    EXPECT_EQ(w.Away().Offer().seconds, 600 + 1800);
    w.Away().Collect();
    EXPECT_EQ(w.StoredCash(), 100 + 4800);
    // 60 seconds are too short for a new offer, so a panel here would mean the collected one had
    // come back.
    w.Reload(60);
    EXPECT_FALSE(w.PanelShown());
    EXPECT_EQ(w.StoredCash(), 100 + 4800);
}

TEST(OfflineEarnings, AnOfferKeptOverSeveralAbsencesNeverPaysMoreThanTwoHours) {
    AwayWorld w(Away(5400));
    ASSERT_EQ(w.Away().Offer().seconds, 5400);
    w.Reload(5400);
    // 5400 + 5400 would be 10800 seconds, so the second absence adds just the 1800 that are left
    // up to the cap, and the cash ends at 7200 * 2.
    EXPECT_EQ(w.Away().Offer().seconds, 7200);
    EXPECT_EQ(w.Away().Offer().cash, 14400);
}

// A hired carrier for the desk tests: not the player.
class StaffCarrier final : public engine::Component, public game::ItemCarrier {
public:
    static constexpr std::string_view kTypeName = "StaffCarrier";
    void FinishDeliverObj() override {}
    bool IsPlayer() const override { return false; }
};

TEST(OfflineEarnings, TheRateCountsStaffServicesOnlyAndIsStored) {
    GameWorld world;
    engine::Scene& scene = world.Scene();
    game::Block* counter = game_test::AddArea(scene, "TicketCounter");
    game::Officer* desk = game_test::AddOfficer(scene, counter, "Desk", {0.0f, 0.0f, 10.0f});
    engine::SceneObject* exit = scene.CreateObject("Exit");
    exit->SetPosition({0.0f, 0.0f, -20.0f});
    game::SpawnManager* spawner = game_test::AddSpawner(scene, {0.0f, 0.0f, -10.0f}, {exit});
    spawner->ticketCounterBlock = counter;
    game::PlayerController* player = game_test::AddPlayer(scene, {0.0f, 0.0f, -30.0f});
    auto* away = scene.CreateObject("Away")->AddComponent<OfflineEarnings>();
    auto* staff = scene.CreateObject("Runner")->AddComponent<StaffCarrier>();
    world.Step();
    int32_t staffPay = 0;
    // Player and staff take turns at the same desk, so both kinds of pay reach the wallet and the
    // rate has to tell them apart.
    for (engine::SceneObject* server : {&player->Object(), &staff->Object(), &player->Object(), &staff->Object()}) {
        counter->ReserveOfficer(desk);
        game::Customer* visitor = spawner->Spawn(desk);
        world.Step();
        // Puts the visitor straight at the desk instead of waiting for the walk.
        visitor->Object().SetPosition({0.0f, 0.0f, 10.0f});
        world.StepSeconds(1.2);  // checked: it waits for a passport
        ASSERT_TRUE(desk->isMissingPartport);
        // Read right before the service, so the difference a second later is the pay for this
        // visitor.
        const int32_t before = player->cashAmount;
        desk->ResolveIssue(server);
        world.StepSeconds(1.0);
        if (server == &staff->Object()) staffPay += player->cashAmount - before;
    }
    ASSERT_GT(staffPay, 0);
    EXPECT_GT(player->cashAmount, staffPay);  // the player's own services paid as well
    // The total is divided by the whole warm-up time, not by the roughly nine seconds played, so a
    // short burst of pay does not give a high rate. Counting the player's services as well would
    // break the 3 percent tolerance.
    const float measured = staffPay / static_cast<float>(OfflineEarnings::kWarmUpSeconds);
    EXPECT_NEAR(away->CashRate(), measured, 0.03f * measured);  // a few seconds of fading at most
    // Runs just past one full save interval, so the store holds a recent rate.
    world.StepSeconds(OfflineEarnings::kSamplesPerSave * OfflineEarnings::kSampleSeconds + 0.1);
    EXPECT_NEAR(std::stof(world.store.GetString("StaffCashRate", "")), away->CashRate(), 0.01f);
    EXPECT_EQ(world.store.GetInt("LastSeenUTC", 0), world.now);
}

TEST(OfflineEarnings, SteadyStaffPayGivesThatRateAndOldPayFades) {
    GameWorld world;
    auto* away = world.Scene().CreateObject("Away")->AddComponent<OfflineEarnings>();
    world.Step();
    for (int second = 0; second < 600; ++second) {
        away->NoteStaffIncome(3);
        world.StepSeconds(1.0);
    }
    EXPECT_NEAR(away->CashRate(), 3.0f, 0.05f);
    // One time constant without pay divides the rate by e, so 3 falls to about 1.10.
    world.StepSeconds(OfflineEarnings::kRateTimeConstant);
    EXPECT_NEAR(away->CashRate(), 3.0f / 2.718f, 0.1f);
}

// Parts are cut off, not rounded: 59 seconds are 0 minutes. 7500 seconds are 2 hours and 300
// seconds, with the minutes padded to "05"; from a day on, minutes are left out.
TEST(OfflineEarnings, AwayTimesReadAsMinutesHoursAndDays) {
    EXPECT_EQ(OfflineEarnings::FormatAway(59), "0 min");
    EXPECT_EQ(OfflineEarnings::FormatAway(600), "10 min");
    EXPECT_EQ(OfflineEarnings::FormatAway(7500), "2 h 05 min");
    EXPECT_EQ(OfflineEarnings::FormatAway(3 * 86400 + 4 * 3600 + 59), "3 d 4 h");
}

}  // namespace
