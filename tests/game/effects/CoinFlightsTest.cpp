/*
 * Follows the coins a payout sends across the screen, from a place in the world to the cash
 * counter, and the counter's pulse when they land. Hud supplies what a flight needs, a main camera
 * and a counter whose screen is laid out, and can leave either out. The coins are for show: the
 * wallet is credited on its own, at its own pace.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Screens.h"
#include "engine/ui/Widgets.h"
#include "game/effects/CoinFlights.h"
#include "tests/game/GameWorld.h"
#include "tests/game/HudBuilders.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;
using game::CoinFlights;

// A head-up display with its cash counter in the top-left corner over a camera
// looking at the origin, its screens laid out every frame as the window does.
struct Hud {
    // Construction order matters: the counter gets its place first, then two frames lay it out,
    // and only then is the game started by the first tap. With layOut false the world steps just
    // the same but the counter is never given a place on screen.
    explicit Hud(GameWorld& world, bool withCamera = true, bool layOut = true) : world(world), layOut(layOut) {
        engine::Scene& scene = world.Scene();
        if (withCamera) {
            engine::SceneObject* camera = scene.CreateObject("Main Camera");
            camera->SetTag("MainCamera");
            camera->AddComponent<engine::Camera>();
            camera->SetPosition({0.0f, 10.0f, -10.0f});
            camera->LookAt({0.0f, 0.0f, 0.0f});
        }
        ui = AddHud(scene);
        ui->Object().AddComponent<engine::Screen>();
        engine::Label& cash = *ui->totalCash;
        // With anchors and pivot at the top-left corner, the offset is the counter's own corner:
        // it spans (40, 40) to (240, 120), with its centre at (140, 80).
        cash.anchorMin = cash.anchorMax = cash.pivot = glm::vec2(0.0f);
        cash.offset = {40.0f, 40.0f};
        cash.size = {200.0f, 80.0f};
        Frames(2);
        ui->TapToStart();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step();
            if (!layOut) continue;
            screens.BeginFrame({720, 1280}, 1.0f, static_cast<float>(kFrame));
            screens.BuildScene(world.Scene());
            screens.EndFrame();
        }
    }
    // Adding 0.5 rounds to the nearest frame; plain truncation would turn a quotient of 5.999 into
    // 5 frames and end a wait early.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    // Dereferences the lookup, so it may be used only in a scene that has a CoinFlights.
    CoinFlights& Flights() { return *CoinFlights::In(world.Scene()); }

    GameWorld& world;
    bool layOut;
    engine::Screens screens;
    game::UiManager* ui;
};

TEST(CoinFlights, APayoutsCoinsReachTheCashCounterAfterTheirFlightAndPulseIt) {
    struct Row {
        int32_t amount;
        int coins;
    };
    for (const Row row : {Row{1, 1}, Row{9, 5}, Row{500, CoinFlights::kMaxCoinsPerPayout}}) {
        SCOPED_TRACE(row.amount);
        GameWorld world;
        Hud hud(world);
        const float ownSize = hud.ui->totalCash->fontSize;
        game::ShowPayout(world.Scene(), {3.0f, 1.0f, 2.0f}, row.amount);
        // Checked with no frame in between: coins waiting for their turn to launch already count
        // as in flight.
        EXPECT_EQ(hud.Flights().InFlight(), row.coins);

        // Stops 0.1 s short of the first landing, so neither an arrival nor a pulse may be seen
        // yet.
        hud.Seconds(CoinFlights::kFlightSeconds - 0.1);
        EXPECT_EQ(hud.Flights().Arrived(), 0);
        EXPECT_FLOAT_EQ(hud.ui->CashBumpScale(), 1.0f);

        // The 0.1 s completes the first coin's flight, and the last coin lands one launch gap
        // later for each coin before it: 5 coins add 4 gaps. Two frames of slack cover rounding.
        hud.Seconds(0.1 + CoinFlights::kLaunchGap * (row.coins - 1) + 2 * kFrame);
        EXPECT_EQ(hud.Flights().Arrived(), row.coins);
        EXPECT_EQ(hud.Flights().InFlight(), 0);
        const glm::vec2 counter = hud.ui->totalCash->ScreenRect().Center();
        EXPECT_NEAR(hud.Flights().LastArrival().x, counter.x, 0.5f);
        EXPECT_NEAR(hud.Flights().LastArrival().y, counter.y, 0.5f);
        EXPECT_GT(hud.ui->CashBumpScale(), 1.0f);
        EXPECT_GT(hud.ui->totalCash->fontSize, ownSize);

        // The text must return to the size it had before the payout; several coins pulsing it in a
        // row may not leave it larger.
        hud.Seconds(game::UiManager::kCashBumpSeconds + 0.05);
        EXPECT_FLOAT_EQ(hud.ui->totalCash->fontSize, ownSize);
    }
}

TEST(CoinFlights, WithoutACameraOrScreensLaidOutNothingFlies) {
    struct Row {
        const char* what;
        bool camera;
        bool layOut;
    };
    for (const Row row : {Row{"no camera", false, true}, Row{"headless", true, false}}) {
        SCOPED_TRACE(row.what);
        GameWorld world;
        Hud hud(world, row.camera, row.layOut);
        game::ShowPayout(world.Scene(), {3.0f, 1.0f, 2.0f}, 9);
        hud.Seconds(2.0);
        // Both counts matter: none in flight could also mean that all had landed, and only with no
        // arrivals does it prove that none set off.
        EXPECT_EQ(hud.Flights().InFlight(), 0);
        EXPECT_EQ(hud.Flights().Arrived(), 0);
    }
    GameWorld bare;  // no head-up display at all
    game::ShowPayout(bare.Scene(), {3.0f, 1.0f, 2.0f}, 9);
    bare.Step();
    EXPECT_EQ(CoinFlights::In(bare.Scene()), nullptr);
}

TEST(CoinFlights, ManyPayoutsAtOnceKeepTheCoinsOnScreenCapped) {
    GameWorld world;
    Hud hud(world);
    // Ten payouts in the same frame ask for more coins than the cap allows. The arrivals below
    // equal the cap as well, so the surplus is dropped and not queued for later.
    for (int i = 0; i < 10; ++i) game::ShowPayout(world.Scene(), {0.0f, 1.0f, 0.0f}, 20);
    EXPECT_EQ(hud.Flights().InFlight(), CoinFlights::kMaxCoinsInFlight);
    hud.Seconds(3.0);
    EXPECT_EQ(hud.Flights().Arrived(), CoinFlights::kMaxCoinsInFlight);
}

TEST(CoinFlights, AStationsPayoutSendsItsCoinsAndStillCreditsTheWalletCoinByCoin) {
    GameWorld world;
    Hud hud(world);
    game::Block* room = AddArea(world.Scene(), "Room1");
    room->starCount = 3;  // a stay pays 12
    game::Bed* bed = AddBed(world.Scene(), room, "Bed1", game::BedType::Hotel, {0.0f, 0.0f, 2.0f});
    game::PlayerController* player = AddPlayer(world.Scene(), {0.0f, 0.0f, -30.0f});
    AddSpawner(world.Scene(), {0.0f, 0.0f, -10.0f});
    hud.Frames(1);
    bed->OccupyBed();
    // One frame at a time, so the counts below are read on the very frame the stay is paid, before
    // coins can land. The limit of 600 frames keeps a bed that never finishes from hanging the
    // test.
    for (int i = 0; i < 600 && !bed->isMedicated; ++i) hud.Frames(1);
    ASSERT_TRUE(bed->isMedicated);
    EXPECT_EQ(hud.Flights().InFlight(), CoinFlights::CoinsFor(12));
    EXPECT_LT(player->cashAmount, 12);  // the wallet fills at its own pace, not with the coins
    hud.Seconds(1.5);
    EXPECT_EQ(player->cashAmount, 12);
    EXPECT_EQ(hud.Flights().Arrived(), CoinFlights::CoinsFor(12));
}

TEST(CoinFlights, ACoinsPathStartsAtTheStationEndsAtTheCounterAndRisesBetween) {
    const glm::vec2 from{600.0f, 900.0f};
    const glm::vec2 to{100.0f, 80.0f};
    for (const float side : {-1.0f, 0.0f, 1.0f}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(CoinFlights::PathPoint(from, to, side, 0.0f), from);
        EXPECT_NEAR(CoinFlights::PathPoint(from, to, side, 1.0f).x, to.x, 1e-3f);
        EXPECT_NEAR(CoinFlights::PathPoint(from, to, side, 1.0f).y, to.y, 1e-3f);
        // Halfway along the straight line y would be (900 + 80) / 2 = 490, so the arc has to pass
        // above that, with a smaller y, whichever side it bends to.
        const glm::vec2 middle = CoinFlights::PathPoint(from, to, side, 0.5f);
        EXPECT_LT(middle.y, (from.y + to.y) * 0.5f);  // up on screen: +y is down
    }
}

}  // namespace
