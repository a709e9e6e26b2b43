/*
 * Follows the review flow from the client that RateUsDialog creates to the tasks it hands back. A
 * request finishes by itself on a later frame, while a launch stays open until one of the panel's
 * buttons is clicked. Callers watch the shared task's done and Failed, which also report a missing
 * panel or a destroyed dialog.
 */
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/screens/RateUsDialog.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;

// The dialog on an active object, its panel with the two buttons below.
struct Dialog {
    explicit Dialog(GameWorld& world, bool withPanel = true) {
        engine::Scene& scene = world.Scene();
        dialog = scene.CreateObject("Rating")->AddComponent<game::RateUsDialog>();
        // Without a panel the dialog's panel and button references stay unset, which is the error
        // case tested last.
        if (!withPanel) return;
        dialog->panel = scene.CreateObject("Panel", &dialog->Object());
        dialog->rateButton = scene.CreateObject("Rate", dialog->panel.Get())->AddComponent<engine::Button>();
        dialog->laterButton = scene.CreateObject("Later", dialog->panel.Get())->AddComponent<engine::Button>();
    }
    game::RateUsDialog* dialog;
};

TEST(RateUsDialog, ARequestCompletesOnALaterFrame) {
    GameWorld world;
    Dialog d(world);
    world.Step();
    // The panel was created visible; the dialog hides it by the end of the first frame.
    EXPECT_FALSE(d.dialog->panel->ActiveSelf());
    std::unique_ptr<game::ReviewClient> client = d.dialog->CreateClient();
    std::shared_ptr<game::ReviewTask> request = client->RequestReviewFlow();
    EXPECT_FALSE(request->done);
    world.Step();
    EXPECT_TRUE(request->done);
    EXPECT_FALSE(request->Failed());
}

TEST(RateUsDialog, ALaunchShowsThePanelUntilAButtonClosesIt) {
    for (const char* button : {"Rate", "Later"}) {
        SCOPED_TRACE(button);
        GameWorld world;
        Dialog d(world);
        world.Step();
        std::unique_ptr<game::ReviewClient> client = d.dialog->CreateClient();
        std::shared_ptr<game::ReviewTask> launch = client->LaunchReviewFlow(game::ReviewTask{});
        EXPECT_TRUE(d.dialog->panel->ActiveSelf());
        // Time alone must not finish a launch, so ten frames pass before the click.
        world.Step(10);
        EXPECT_FALSE(launch->done);
        d.dialog->panel->FindChild(button)->GetComponent<engine::Button>()->onClick.Fire();
        EXPECT_TRUE(launch->done);
        EXPECT_FALSE(launch->Failed());
        EXPECT_FALSE(d.dialog->panel->ActiveSelf());
        // The std::string makes this a comparison of text; two char pointers would compare
        // addresses.
        EXPECT_EQ(d.dialog->Rated(), std::string(button) == "Rate");
    }
}

TEST(RateUsDialog, WithoutAPanelOrOnceGoneItReportsErrors) {
    GameWorld world;
    Dialog bare(world, false);
    world.Step();
    std::unique_ptr<game::ReviewClient> client = bare.dialog->CreateClient();
    std::shared_ptr<game::ReviewTask> request = client->RequestReviewFlow();
    world.Step();
    EXPECT_TRUE(request->Failed());

    Dialog full(world);
    world.Step();
    client = full.dialog->CreateClient();
    std::shared_ptr<game::ReviewTask> launch = client->LaunchReviewFlow(game::ReviewTask{});
    // The client and the launch task outlive the dialog. The pending task must end as failed
    // instead of waiting forever, and a new request fails at once, with no frame in between.
    world.Scene().Destroy(&full.dialog->Object());
    world.Step();
    EXPECT_TRUE(launch->Failed());
    EXPECT_TRUE(client->RequestReviewFlow()->Failed());
}

}  // namespace
