/*
 * Checks the player's wallet and how it reaches the store, then the run, idle and carry
 * animations. Cash is held in memory and stored by an autosave each second, at once by AddCash and
 * SaveNow, and when the scene goes. The animations follow movement calls and the carried stack,
 * the latter picked up once per frame, so several checks depend on whether a frame has passed.
 */
#include <limits>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/platform/Log.h"
#include "game/effects/SoundHapticManager.h"
#include "game/screens/UiManager.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/HudBuilders.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(PlayerController, TheWalletIsReadFromTheStoreAndTokensStartAtZero) {
    GameWorld world;
    world.store.SetInt("TotalCash", 321);
    game::PlayerController* player = AddPlayer(world.Scene());
    world.Step();
    EXPECT_EQ(game::PlayerController::In(world.Scene()), player);
    EXPECT_EQ(player->cashAmount, 321);
    EXPECT_EQ(player->btcAmount, 0.0f);
    EXPECT_EQ(player->btcTVLAmount, 0.0f);
    EXPECT_EQ(player->btcRewardAmount, 0.0f);
    EXPECT_EQ(player->carryHolder->Name(), "Holder");
}

TEST(PlayerController, ChangesOfTheWalletReachTheStoreWithinASecond) {
    // These moments fall early, midway and late in an autosave period, and just after one, so the
    // one-second promise is tested wherever the change lands.
    for (double changedAt : {0.02, 0.5, 0.98, 1.01, 2.7}) {
        SCOPED_TRACE(changedAt);
        GameWorld world;
        game::PlayerController* player = AddPlayer(world.Scene());
        world.Step();
        world.StepSeconds(changedAt);
        player->cashAmount += 17;  // a payout's coins write nothing themselves
        // Still 0 right after the change: the new amount waits in memory for the next autosave.
        EXPECT_EQ(world.store.GetInt("TotalCash", 0), 0);
        world.StepSeconds(1.0 + kFrame);
        EXPECT_EQ(world.store.GetInt("TotalCash", 0), 17);
    }
}

TEST(PlayerController, TheAutosaveWritesOnlyWhenTheWalletDiffers) {
    GameWorld world;
    world.store.SetInt("TotalCash", 40);
    AddPlayer(world.Scene());
    world.Step();
    // Counted after the first frame, so writes made at start-up are left out. The five seconds
    // that follow span several autosaves.
    const uint64_t writes = world.store.WriteCount();
    world.StepSeconds(5.0);
    EXPECT_EQ(world.store.WriteCount(), writes);
}

TEST(PlayerController, SaveNowAndLeavingTheSceneKeepCashEarnedInTheLastSecond) {
    GameWorld world;
    game::PlayerController* player = AddPlayer(world.Scene());
    world.Step();
    player->cashAmount = 90;
    player->SaveNow();  // the app's suspend hook
    EXPECT_EQ(world.store.GetInt("TotalCash", 0), 90);
    player->cashAmount = 95;
    // Reloading destroys the player, so `player` must not be used past this line; the new scene
    // has none until one is added.
    world.Reload();  // a retry or a quit, inside the autosave's second
    EXPECT_EQ(world.store.GetInt("TotalCash", 0), 95);
    EXPECT_EQ(game::PlayerController::In(world.Scene()), nullptr);
}

TEST(PlayerController, AddCashStoresAtOnceSaturatesAndAsksForItsEffect) {
    GameWorld world;
    // No sound named BuyCash is set up, so the manager's warning about it is the proof that
    // AddCash asked for the effect.
    world.Scene().CreateObject("Sound")->AddComponent<game::SoundHapticManager>();
    game::PlayerController* player = AddPlayer(world.Scene());
    world.Step();
    engine::ScopedLogCapture log;
    player->AddCash(250);
    EXPECT_EQ(world.store.GetInt("TotalCash", 0), 250);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Sound: BuyCash not found!"));
    // 250 plus the largest value would overflow; the wallet stops at the limit. Below, -10 plus
    // the smallest value stops at the lower limit in the same way.
    player->AddCash(kMax);
    EXPECT_EQ(player->cashAmount, kMax);
    player->cashAmount = -10;
    player->AddCash(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(player->cashAmount, std::numeric_limits<int32_t>::min());
}

// A player with the game's animation controller.
game::PlayerController* AnimatedPlayer(GameWorld& world) {
    game::PlayerController* player = AddPlayer(world.Scene());
    // The animator is added before the first frame, and the tests then reach it through the
    // player's own `anim`.
    player->Object().AddComponent<engine::Animator>()->SetController("player");
    world.Step();
    return player;
}

TEST(PlayerController, RunFiresOncePerMovementAndIdleOnEveryEnd) {
    GameWorld world;
    game::PlayerController* player = AnimatedPlayer(world);
    player->OnMoveStart();
    // Twenty frames give the transition time to finish before the state's name is read.
    world.Step(20);
    EXPECT_EQ(player->anim->CurrentStateName(0), "Run");
    player->OnMoveStart();  // a second start without an end fires nothing
    // Read without a frame in between: a trigger fired by the second start would still be waiting
    // here.
    EXPECT_FALSE(player->anim->IsTriggerSet("Run"));
    player->OnMoveEnd();
    world.Step(20);
    EXPECT_EQ(player->anim->CurrentStateName(0), "Idle");
    player->OnMoveEnd();  // an end without a start still fires Idle
    EXPECT_TRUE(player->anim->IsTriggerSet("Idle"));
    EXPECT_FALSE(player->running);
}

TEST(PlayerController, TheCarryAnimationFollowsTheStackOnlyAfterTheFirstTap) {
    GameWorld world;
    game::UiManager* hud = game_test::AddHud(world.Scene());
    game::PlayerController* player = AnimatedPlayer(world);
    player->TakeVisitorIntoHands(game::CustomerType::Restaurant);
    // Three frames with a visitor in hand but no tap yet: the carry pose must hold back, and then
    // start on the first frame after the tap.
    world.Step(3);
    EXPECT_FALSE(player->animCarrying);
    EXPECT_FALSE(player->anim->GetBool("Carry"));
    hud->TapToStart();
    world.Step();
    EXPECT_TRUE(player->anim->GetBool("Carry"));
    // Handing over empties the hands at once, but the carried kind is cleared by the next frame's
    // update. Code running in the same frame still sees the old kind.
    player->FinishDeliverObj();
    EXPECT_EQ(player->carryType, game::PlayerCarryObjType::Person_Restaurant);  // until the next frame
    world.Step();
    EXPECT_FALSE(player->anim->GetBool("Carry"));
    EXPECT_EQ(player->carryType, game::PlayerCarryObjType::None);
}

// Taken and handed over between two frames, the carry pose never started; the
// kind must go all the same, or the empty hands refuse every other kind.
TEST(PlayerController, AStackFilledAndHandedOverBetweenTwoFramesLeavesTheHandsFree) {
    GameWorld world;
    game::UiManager* hud = game_test::AddHud(world.Scene());
    game::PlayerController* player = AnimatedPlayer(world);
    hud->TapToStart();
    world.Step();
    player->TakeVisitorIntoHands(game::CustomerType::Restaurant);
    player->FinishDeliverObj();
    // The only frame after both calls: it finds empty hands, a kind still set and a pose that was
    // never on, so clearing the kind cannot depend on the pose ending.
    world.Step();
    EXPECT_EQ(player->carryType, game::PlayerCarryObjType::None);
    EXPECT_FALSE(player->anim->GetBool("Carry"));
}

}  // namespace
