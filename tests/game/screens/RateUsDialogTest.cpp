/*
 * Checks the rating prompt through the client it hands out: a request finishes a frame later, and
 * a launch shows the panel and stays pending until one of its buttons is pressed. Callers hold a
 * shared task and poll its done flag and Failed, so most checks step the world between the call
 * and the result. The tests also cover a dialog without a panel, one destroyed while a launch is
 * pending, and a launch that must wait for another screen's cover to go.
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
        // Leaves the panel and both buttons unset, the case in which a request has to fail.
        if (!withPanel) return;
        // The panel is a child, so hiding it leaves the dialog's own object active.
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
    // The builder leaves the panel active, so it is the dialog that has hidden it by the end of
    // the first frame.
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
        // Time alone must not finish the launch, so several frames pass without a press.
        world.Step(10);
        EXPECT_FALSE(launch->done);
        d.dialog->panel->FindChild(button)->GetComponent<engine::Button>()->onClick.Fire();
        // The press completes the task at once, with no frame in between.
        EXPECT_TRUE(launch->done);
        EXPECT_FALSE(launch->Failed());
        EXPECT_FALSE(d.dialog->panel->ActiveSelf());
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
    // Replaces the client of the bare dialog with one that belongs to the complete dialog.
    client = full.dialog->CreateClient();
    std::shared_ptr<game::ReviewTask> launch = client->LaunchReviewFlow(game::ReviewTask{});
    // The client and the pending task outlive the dialog. The task must end as failed, or a caller
    // polling it would wait forever.
    world.Scene().Destroy(&full.dialog->Object());
    world.Step();
    EXPECT_TRUE(launch->Failed());
    // With the dialog gone no frame is needed: the request comes back already failed.
    EXPECT_TRUE(client->RequestReviewFlow()->Failed());
}

// What is on another screen while the prompt launches, and whether the prompt must wait for it.
struct Cover {
    const char* what;
    bool button;         // a button rather than a panel
    bool blocks;         // the panel takes presses
    bool fullWindow;     // anchored to the whole window, else a card in the middle
    bool underAWidget;   // below another widget, whose rect it then fills
    bool inALayer;       // below a see-through layer that fills the window
    bool shown;          // its object is active
    // The expected outcome: true if the prompt has to hold back while this cover is up.
    bool waits;
};

// A cover holds the prompt back when it is shown, takes presses and fills the window. Each row
// that does not wait misses one of these: the layout group lets presses through, the card is too
// small, the closed panel is inactive, and the group anchored from 0 to 1 fills its 600 by 400
// card instead of the window.
TEST(RateUsDialog, ALaunchWaitsUntilNoOtherPanelCoversTheScreen) {
    const Cover covers[] = {
        {"an open panel's backdrop", false, true, true, false, false, true, true},
        {"a dialog's clear backdrop button", true, true, true, false, false, true, true},
        {"a backdrop in a see-through layer", false, true, true, false, true, true, true},
        {"a layout group passing presses", false, false, true, false, false, true, false},
        {"a card without a backdrop", false, true, false, false, false, true, false},
        {"a group filling its card", false, true, true, true, false, true, false},
        {"a closed panel", false, true, true, false, false, false, false},
    };
    for (const Cover& cover : covers) {
        SCOPED_TRACE(cover.what);
        GameWorld world;
        Dialog d(world);
        engine::Scene& scene = world.Scene();
        engine::SceneObject* screen = scene.CreateObject("Menus");
        screen->AddComponent<engine::Screen>();
        engine::SceneObject* parent = screen;
        if (cover.underAWidget) {
            parent = scene.CreateObject("Card", screen);
            parent->AddComponent<engine::Panel>()->size = {600.0f, 400.0f};
        }
        if (cover.inALayer) {
            parent = scene.CreateObject("Layer", screen);
            auto* layer = parent->AddComponent<engine::Panel>();
            // The layer fills the window but lets presses through, so it does not count itself;
            // the search has to go on to the backdrop below it.
            layer->blocksPresses = false;
            layer->anchorMin = glm::vec2(0.0f);
            layer->anchorMax = glm::vec2(1.0f);
            layer->size = glm::vec2(0.0f);
        }
        engine::SceneObject* other = scene.CreateObject("Backdrop", parent);
        engine::Widget* widget = nullptr;
        if (cover.button) {
            widget = other->AddComponent<engine::Button>();
        } else {
            auto* panel = other->AddComponent<engine::Panel>();
            panel->blocksPresses = cover.blocks;
            widget = panel;
        }
        if (cover.fullWindow) {
            widget->anchorMin = glm::vec2(0.0f);
            widget->anchorMax = glm::vec2(1.0f);
            widget->size = glm::vec2(0.0f);
        }
        other->SetActive(cover.shown);
        world.Step();
        // The client is a temporary and is gone after this line, yet the launch stays pending in
        // the dialog and still shows the panel later.
        std::shared_ptr<game::ReviewTask> launch = d.dialog->CreateClient()->LaunchReviewFlow(game::ReviewTask{});
        // Enough frames for a prompt that wrongly gives up waiting to appear.
        world.Step(30);
        EXPECT_EQ(d.dialog->panel->ActiveSelf(), !cover.waits);
        EXPECT_EQ(d.dialog->WaitingToShow(), cover.waits);
        // Clears the screen for the rows that wait; in the others the panel is already up and must
        // stay.
        other->SetActive(false);
        world.Step();
        EXPECT_TRUE(d.dialog->panel->ActiveSelf()) << "shows the frame after the screen is clear";
        // Showing the panel is not an answer, so the task is still open.
        EXPECT_FALSE(launch->done);
    }
}

}  // namespace
