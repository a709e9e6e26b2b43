// The head-up display's buttons and dialogs on the real game scene: RETRY asks
// before it starts over, the token balance opens the token panels, and the rating
// prompt never opens over another panel.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/player/PlayerController.h"
#include "game/screens/ConfirmDialog.h"
#include "game/screens/OpenPanels.h"
#include "game/screens/UiManager.h"
#include "game/screens/UiWorker.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

// The path must name an object that carries a Button, since both lookups are dereferenced
// unchecked. Firing onClick on the result skips the screens' input, so these tests cover what a
// button does, not whether a touch reaches it.
engine::Button& ButtonAt(GameScene& game, const char* path) {
    return *game.Scene().Find(path)->GetComponent<engine::Button>();
}

void TapToStart(GameScene& game) {
    ButtonAt(game, "/HUD/StartPanel/TapButton").onClick.Fire();
    game.Step();
}

TEST(HudDialogs, RetryAsksFirstCancelAndATapBesideTheCardKeepPlayingAndStartOverReloads) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    game.Step();
    TapToStart(game);
    // Counted after the start tap, as the baseline: closing the question must leave it unchanged
    // and starting over must add exactly one.
    const int loads = game.Scenes().LoadCount();
    game::ConfirmDialog& confirm = *game::UiManager::In(game.Scene())->retryConfirm;
    EXPECT_FALSE(game::AnyPanelOpen(game.Scene()));
    // The question is opened anew for each way out, so the second round also shows that it can be
    // asked again after a cancel.
    for (const char* close : {"/HUD/RetryConfirm/Backdrop/Card/Cancel", "/HUD/RetryConfirm/Backdrop/Outside"}) {
        SCOPED_TRACE(close);
        ButtonAt(game, "/HUD/RetryButton").onClick.Fire();
        game.Step();
        EXPECT_TRUE(confirm.IsOpen());
        EXPECT_TRUE(game::AnyPanelOpen(game.Scene())) << "the question covers the screen";
        ButtonAt(game, close).onClick.Fire();
        game.Step(2);
        EXPECT_FALSE(confirm.IsOpen());
        EXPECT_EQ(game.Scenes().LoadCount(), loads);
        // A reload would have cleared this flag, as the check after Confirm shows, so finding it
        // set means play went on.
        EXPECT_TRUE(game::UiManager::In(game.Scene())->tapToStart);
    }
    // The amount is set on the player object alone and must reach the store before the reload;
    // reading 321 afterwards shows that starting over keeps the money.
    game::PlayerController::In(game.Scene())->cashAmount = 321;
    game.StepSeconds(1.5);  // the autosave keeps it
    ButtonAt(game, "/HUD/RetryButton").onClick.Fire();
    game.Step();
    ButtonAt(game, "/HUD/RetryConfirm/Backdrop/Card/Confirm").onClick.Fire();
    game.Step(2);
    EXPECT_EQ(game.Scenes().LoadCount(), loads + 1);
    EXPECT_FALSE(game::UiManager::In(game.Scene())->tapToStart);
    // Looked up again through the current scene, because the reference taken at the top belongs to
    // the scene before the reload.
    EXPECT_FALSE(game::UiManager::In(game.Scene())->retryConfirm->IsOpen());
    EXPECT_EQ(game::PlayerController::In(game.Scene())->cashAmount, 321);
}

TEST(HudDialogs, TappingTheTokenBalanceOpensTheTokenPanelsOnTheSwapPage) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    game.Step();
    TapToStart(game);
    engine::SceneObject* panels = game.Scene().Find("/TokenPanels/Backdrop");
    EXPECT_FALSE(panels->ActiveSelf());
    ButtonAt(game, "/HUD/TokenPill").onClick.Fire();
    game.Step();
    EXPECT_TRUE(panels->ActiveSelf());
    EXPECT_TRUE(game.Scene().Find("/TokenPanels/Backdrop/Card/SwapPage")->ActiveSelf());
    EXPECT_FALSE(game.Scene().Find("/TokenPanels/Backdrop/Card/BankPage")->ActiveSelf());
    ButtonAt(game, "/TokenPanels/Backdrop/Card/Close").onClick.Fire();
    // No step runs after the click, so the close handler itself has to hide the panels.
    EXPECT_FALSE(panels->ActiveSelf());
}

TEST(HudDialogs, TheRatingPromptWaitsForAnOpenHirePanelToClose) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    game.Step();
    TapToStart(game);
    game::UiWorker& hire = *game::UiManager::In(game.Scene())->uiHireManager;
    hire.block = game.Scene().Find("/TicketCounter")->GetComponent<game::Block>();
    hire.Show();
    engine::SceneObject* prompt = game.Scene().Find("/HUD/RatePrompt/Card");
    game.StepSeconds(14.0);
    // Shows that the prompt came due during the 14 seconds; without it, a hidden card could just
    // mean that it was too early.
    EXPECT_EQ(game.store.GetInt("rate", 0), 1) << "the prompt has asked by now";
    EXPECT_FALSE(prompt->ActiveSelf()) << "the prompt opened over the hire panel";
    // Swaps the hire panel for the upgrade panel, so the prompt must not slip in at the change
    // either.
    hire.OpenUpgrades();
    game.StepSeconds(1.0);
    EXPECT_FALSE(prompt->ActiveSelf()) << "the prompt opened over the upgrade panel";
    hire.CloseUpgrades();
    game.Step(2);
    EXPECT_TRUE(prompt->ActiveSelf());
}

}  // namespace
