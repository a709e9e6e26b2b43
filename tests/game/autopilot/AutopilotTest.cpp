// The autopilot and the guidance arrow on the real game scene: what they choose,
// and that a goal which gets nowhere is given up on.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Widgets.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/Catalog.h"
#include "game/autopilot/GuidanceArrow.h"
#include "game/areas/Block.h"
#include "game/autopilot/ProgressLog.h"
#include "game/areas/ObjectLock.h"
#include "game/player/PlayerController.h"
#include "game/stations/Bed.h"
#include "tests/scenarios/PilotedGame.h"

namespace {

using game::autopilot::Autopilot;

// Used both to move the stand out of reach and to measure the direction in which the arrow should
// point.
constexpr const char* kPassports = "/TicketCounter/PassportTrigger";

using Piloted = scenario::PilotedGame;

// Fires the button's click event directly, without a pointer, then steps one frame so that the
// start takes effect before the caller goes on. The scene must be loaded, because the lookup
// result is used unchecked.
void TapToStart(scenario::GameScene& game) {
    game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
    game.Step();
}

// Looks the component up in the scene that is current at the time of the call, so it also works
// after a reload. A scene without the object would crash here, not fail an expectation.
game::GuidanceArrow& Guidance(scenario::GameScene& game) {
    return *game.Scene().Find("/Guidance")->GetComponent<game::GuidanceArrow>();
}

TEST(Autopilot, TapsToStartAndFetchesPassportsByJoystick) {
    Piloted run(1);
    ASSERT_TRUE(run.game.Load());
    run.game.Step();
    // Taken before the first piloted second, so the distance check below covers the whole walk.
    const glm::vec3 start = run.game.Player().Object().Position();
    run.Play(1.0);
    EXPECT_FALSE(run.game.Scene().Find("/HUD/StartPanel")->ActiveInHierarchy()) << "the start panel was not tapped away";
    run.Play(8.0);
    EXPECT_GT(glm::distance(run.game.Player().Object().Position(), start), 1.0f);
    EXPECT_FALSE(run.game.Player().listCarry.empty()) << "no passports fetched";
}

TEST(Autopilot, AGoalThatGetsNowhereFor20SecondsIsDroppedAndLogged) {
    Piloted run(1);
    ASSERT_TRUE(run.game.Load());
    run.Play(1.0);
    // The passport stand taken far off the floor: the walk to it cannot get closer.
    run.game.Scene().Find(kPassports)->SetPosition({80.0f, 0.0f, 80.0f});
    // Capturing starts after the stand has been moved, which keeps messages from the start of the
    // game out of the check.
    engine::ScopedLogCapture log;
    // A negative value means that no fetch has been seen yet. The guard in the loop lets it be set
    // once, so it keeps the time at which the first fetch began.
    double fetchingSince = -1.0;
    double t = 0.0;
    // Ends at the first dropped goal or after 60 simulated seconds, so an autopilot that does not
    // give up fails the assertion below and does not hang the test.
    for (; t < 60.0 && run.pilot.Progress().goalsDropped == 0; t += scenario::kFrame) {
        if (fetchingSince < 0.0 && run.pilot.Current().what.starts_with("fetch Passport")) fetchingSince = t;
        run.Frame();
    }
    ASSERT_GE(fetchingSince, 0.0) << "the autopilot never went for passports";
    ASSERT_EQ(run.pilot.Progress().goalsDropped, 1);
    // Copied now, since later frames may log more lines and the last one would then no longer be
    // the drop.
    const std::string dropped = log.Lines().empty() ? std::string() : std::string(log.Lines().back().text);
    EXPECT_GE(t - fetchingSince, game::autopilot::Autopilot::kStuckSeconds);
    // The 15 extra seconds leave room for the first part of the walk, which still gets closer to
    // the stand and so is not yet time spent stuck.
    EXPECT_LT(t - fetchingSince, game::autopilot::Autopilot::kStuckSeconds + 15.0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "dropped \"fetch Passport")) << "the drop was not logged";
    // Nor is the same place chosen again for another reason while it is left alone.
    for (double left = 0.0; left < game::autopilot::Planner::kAvoidSeconds - 1.0; left += scenario::kFrame) {
        // The loop stops one second short of the avoid time, so the moment at which the place may
        // be chosen again lies outside the check.
        run.Frame();
        ASSERT_FALSE(run.pilot.Current().what.starts_with("fetch Passport")) << run.pilot.Current().what << " after " << dropped;
    }
}

TEST(GuidanceArrow, PointsAtThePassportsThenHidesOnThemAndAtTheDesk) {
    scenario::GameScene game(1);
    ASSERT_TRUE(game.Load());
    game.Step();
    engine::SceneObject& arrow = *game.Scene().Find("/Guidance/Arrow");
    EXPECT_FALSE(arrow.ActiveSelf()) << "an arrow before the first tap";
    TapToStart(game);
    game.StepSeconds(1.0);
    ASSERT_TRUE(arrow.ActiveSelf());
    EXPECT_TRUE(Guidance(game).Current().what.starts_with("fetch Passport")) << Guidance(game).Current().what;
    const glm::vec3 stand = game.Scene().Find(kPassports)->Position();
    const glm::vec3 feet = game.Player().Object().Position();
    // Height is left out because the direction is compared on the floor. Both vectors have length
    // 1, so a dot product above 0.98 means the arrow is less than about 12 degrees off.
    const glm::vec3 way = glm::normalize(glm::vec3(stand.x - feet.x, 0.0f, stand.z - feet.z));
    EXPECT_GT(glm::dot(arrow.Forward(), way), 0.98f) << "the arrow does not point at the passports";
    EXPECT_LT(glm::distance(arrow.Position(), feet), 0.05f) << "the arrow is not at the player's feet";

    // The walk ends 0.4 units beside the centre of the stand, near enough for the player to count
    // as being on it.
    ASSERT_TRUE(game.WalkTo({stand.x, stand.z + 0.4f}));
    game.StepSeconds(0.6);
    EXPECT_FALSE(arrow.ActiveSelf()) << "the arrow shows while the player fetches";
}

TEST(GuidanceArrow, TheFirstPadHintShowsUntilThePlayerStandsOnAPadAndThenNeverAgain) {
    scenario::GameScene game(1);
    ASSERT_TRUE(game.Load());
    game.Step();
    TapToStart(game);
    game.Player().cashAmount = 30;  // enough for the first desk's pad to be the next goal
    game.StepSeconds(1.0);
    engine::SceneObject& hint = *game.Scene().Find("/HUD/Hint");
    ASSERT_TRUE(Guidance(game).Current().what.starts_with("pay in")) << Guidance(game).Current().what;
    ASSERT_TRUE(hint.ActiveSelf());
    EXPECT_EQ(game.Scene().Find("/HUD/Hint/Text")->GetComponent<engine::Label>()->text, "Walk to the glowing pad");

    const glm::vec3 pad = Guidance(game).Current().target->Position();
    ASSERT_TRUE(game.WalkTo({pad.x, pad.z}));
    game.StepSeconds(1.0);
    EXPECT_EQ(game.store.GetInt(game::GuidanceArrow::kFirstPadHintSeenKey, 0), 1);

    // A later visit with cash for a pad again: the hint stays away.
    ASSERT_TRUE(game.Scenes().LoadNow(1));
    game.Step();
    TapToStart(game);
    game.Player().cashAmount = 100;  // a pad's worth, and no hire's beyond it
    game.StepSeconds(1.0);
    ASSERT_TRUE(Guidance(game).Current().what.starts_with("pay in")) << Guidance(game).Current().what;
    EXPECT_FALSE(game.Scene().Find("/HUD/Hint")->ActiveSelf());
}

}  // namespace

namespace {

TEST(Autopilot, SellsTokensWorthAPayoutThroughTheBankPanelsButtons) {
    Piloted run(1);
    // Has to be stored before Load, since the player's token amount comes from the save.
    run.game.store.SetString("TotalBTC", "0.004");  // 400 cash at the bank
    ASSERT_TRUE(run.game.Load());
    bool sawSale = false;
    // Tokens are a float, so a remainder up to 1e-6 counts as sold. The loop gives up after 20
    // simulated seconds.
    for (double t = 0.0; t < 20.0 && run.game.Player().btcAmount > 1e-6f; t += scenario::kFrame) {
        // The goal may last just a few frames, so it is sampled before each frame and remembered
        // once seen.
        sawSale = sawSale || run.pilot.Current().what == "sell the tokens";
        run.Frame();
    }
    EXPECT_TRUE(sawSale);
    EXPECT_LT(run.game.Player().btcAmount, 1e-6f) << "the tokens were not sold";
    // The bound lies 50 below the full worth of 400, so the test does not depend on the exact
    // payout.
    EXPECT_GE(run.game.Player().cashAmount, 350) << "the sale paid too little";
    // The loop above stops as soon as the tokens are gone, which can be before the autopilot has
    // closed the panels.
    run.Play(2.0);
    EXPECT_FALSE(run.game.Scene().Find("/TokenPanels/Backdrop")->ActiveInHierarchy()) << "the panels were left open";
}

}  // namespace

namespace {

TEST(Autopilot, HiresStaffThroughTheHirePanelsButtonsOnceTheWalletSparesAHireBeyondTheNextPad) {
    Piloted run(1);
    run.game.store.SetInt("TotalCash", 200);  // the first pad asks 25, the first hire 150
    ASSERT_TRUE(run.game.Load());
    engine::Scene& scene = run.game.Scene();
    const auto& counter = *scene.Find("/TicketCounter")->GetComponent<game::Block>();
    std::string hiring;
    for (double t = 0.0; t < 40.0 && counter.GetOfficeWorkerNum() == 0; t += scenario::kFrame) {
        if (run.pilot.Current().what.starts_with("hire staff")) hiring = run.pilot.Current().what;
        run.Frame();
    }
    EXPECT_EQ(hiring, "hire staff in TicketCounter");
    ASSERT_EQ(counter.GetOfficeWorkerNum(), 1) << "no passport runner hired";
    EXPECT_EQ(run.game.Player().cashAmount, 50);
    EXPECT_TRUE(scene.Find("/TicketCounter/PassportRunner1")->ActiveSelf());
    run.Play(3.0);
    EXPECT_FALSE(scene.Find("/HUD/HirePanel")->ActiveInHierarchy()) << "the hire panel was left open";
    EXPECT_EQ(run.pilot.Progress().StaffHiredIn().at("TicketCounter").size(), 1u);
    // The police gates have no staff of their own: a hire there would buy nothing.
    EXPECT_EQ(scene.Find("/Immigration")->GetComponent<game::Block>()->GetOfficeWorkerNum(), 0);
}

}  // namespace

namespace {

// Opens every lock and bed whose pad shows and asks less than `price`, as if paid in, until none is left.
void OpenPadsCheaperThan(scenario::GameScene& game, int32_t price) {
    for (bool opened = true; opened;) {
        opened = false;
        const game::autopilot::Catalog catalog(game.Scene());
        for (const game::autopilot::UnlockOffer& offer : game::autopilot::UnlockOffers(catalog)) {
            if (offer.price >= price) continue;
            for (const auto& lock : catalog.locks)
                if (lock && lock->dataKey == offer.name) lock->Unlock(), opened = true;
            for (const auto& bed : catalog.beds)
                if (bed && bed->dataKey == offer.name) bed->Unlock(), opened = true;
        }
        game.Step();
    }
}

TEST(GuidanceArrow, LeadsToAHireOnceVisitorsHaveWaitedHalfAMinuteUnlessTheNextPadCostsLess) {
    const struct {
        const char* name;
        int32_t padsOpenBelow;  // every pad cheaper than this is open
        const char* led;        // what the arrow leads to once a visitor has waited 45 s
    } cases[] = {
        {"the next pad asks 160, more than the hire", 160, "hire staff in "},
        {"the next pad asks 110, less than the hire", 100, "pay in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scenario::GameScene game(1);
        ASSERT_TRUE(game.Load());
        game.Step();
        TapToStart(game);
        OpenPadsCheaperThan(game, c.padsOpenBelow);
        game.Player().cashAmount = 150;  // one first hire, nothing to spare beyond the next pad
        game.StepSeconds(3.0);
        EXPECT_FALSE(Guidance(game).Current().what.starts_with("hire")) << "a hire before anyone waited: " << Guidance(game).Current().what;
        game.StepSeconds(45.0);
        // The rating prompt that so many openings bring is tapped away first.
        for (int prompt = 0; prompt < 3 && Guidance(game).Current().kind == game::autopilot::GoalKind::Tap; ++prompt) {
            Guidance(game).Current().buttons.front()->GetComponent<engine::Button>()->onClick.Fire();
            game.StepSeconds(1.0);
        }
        EXPECT_TRUE(Guidance(game).Current().what.starts_with(c.led)) << Guidance(game).Current().what;
    }
}

}  // namespace
