// The real game scene before and just after the first tap: nothing the player does
// counts until the start panel is tapped away, while visitors already arrive and
// are checked in at the ticket counter.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/player/PlayerController.h"
#include "game/stations/Customer.h"
#include "game/stations/SpawnManager.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

const glm::vec2 kLaneEast{5.4f, 2.2f};
const glm::vec2 kPassports{5.4f, 0.9f};  // on the passport stand's pad

game::PlayerController& Player(GameScene& game) { return *game::PlayerController::In(game.Scene()); }

void TapToStart(GameScene& game) {
    game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
    game.Step();
}

bool StepUntil(GameScene& game, const std::function<bool()>& done, double seconds) {
    for (double t = 0.0; t < seconds && !done(); t += scenario::kFrame) game.Step();
    return done();
}

TEST(StartOfPlay, BeforeTheTapTheJoystickMovesNothingAndNoPadReacts) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    game.Step();
    const glm::vec2 start = game.PlayerAt();
    EXPECT_FALSE(game.WalkTo(kLaneEast, 3.0));
    EXPECT_LT(glm::distance(game.PlayerAt(), start), 1e-3f) << "the joystick walked the player";

    // Put on the passport stand by hand: standing there fills no hands yet.
    engine::SceneObject& body = Player(game).Object();
    body.SetPosition({kPassports.x, body.Position().y, kPassports.y});
    game.StepSeconds(3.0);
    EXPECT_TRUE(Player(game).listCarry.empty()) << "the passport stand reacted before the tap";

    TapToStart(game);
    EXPECT_TRUE(StepUntil(game, [&] { return !Player(game).listCarry.empty(); }, 3.0));
    const glm::vec2 onStand = game.PlayerAt();
    EXPECT_TRUE(game.WalkTo(kLaneEast, 3.0));
    EXPECT_GT(glm::distance(game.PlayerAt(), onStand), 1.0f);
}

TEST(StartOfPlay, TheFirstVisitorTalksAtItsTicketDesk) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    game.Step();
    game::Customer* first = nullptr;
    ASSERT_TRUE(StepUntil(game, [&] {
        for (size_t i = 0; i < game.Scene().RootCount() && !first; ++i)
            for (game::Customer* c : game.Scene().Root(i)->GetComponentsInChildren<game::Customer>())
                if (c->IsChecking()) first = c;
        return first != nullptr;
    }, 60.0));
    game.StepSeconds(0.5);
    ASSERT_TRUE(first->anim);
    EXPECT_EQ(first->anim->CurrentStateName(0), "Text");
}

}  // namespace
