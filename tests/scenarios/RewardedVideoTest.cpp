// A rewarded video on the real game scene: the complex stands still while it
// plays and runs on after it; the tracking gate of the boot scene is kept.
#include <map>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/platform/Devices.h"
#include "engine/ui/VideoAds.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/core/SaveKeys.h"
#include "game/effects/ATT.h"
#include "game/effects/AdManager.h"
#include "game/screens/UiManager.h"
#include "game/screens/UiUpgrade.h"
#include "game/screens/UiWorker.h"
#include "game/stations/Customer.h"
#include "game/stations/SpawnManager.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

// The game with the desktop video service attached and ticked frame by frame.
struct GameWithAds {
    GameScene game;
    engine::VideoAds ads;

    // The video clock advances by a frame even while game time stands still; otherwise a showing
    // video would never finish. The service is attached anew each frame because the active scene
    // may have changed since the last one.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ads.Tick(static_cast<float>(scenario::kFrame));
            game.Scene().GetSystem<engine::Devices>().ads = &ads;
            game.Step();
        }
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 6.0 s becomes 360 steps.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / scenario::kFrame + 0.5)); }
};

// Keyed by visitor, so comparing two snapshots reveals arrivals and departures as well as
// movement.
std::map<const game::Customer*, glm::vec3> VisitorPlaces(engine::Scene& scene) {
    std::map<const game::Customer*, glm::vec3> places;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (const game::Customer* c : scene.Root(i)->GetComponentsInChildren<game::Customer>())
            places[c] = c->Object().Position();
    return places;
}

TEST(RewardedVideo, TheComplexStandsStillWhileTheVideoPlaysAndRunsOnAfterIt) {
    GameWithAds play;
    ASSERT_TRUE(play.game.Load());
    play.Step();
    play.game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
    play.StepSeconds(6.0);  // the first visitors are on their way
    game::UiWorker& hire = *game::UiManager::In(play.game.Scene())->uiHireManager.Get();
    // The panel is opened directly, without walking to the hire pad, so its area has to be
    // supplied by hand.
    hire.block = play.game.Scene().Find("/TicketCounter")->GetComponent<game::Block>();
    hire.Show();
    play.Step();
    hire.OpenUpgrades();
    play.Step();
    play.game.Scene().Find("/HUD/UpgradePanel/Card/PlayerCapacity")->GetComponent<game::UiUpgrade>()->GetFree();
    // The extra 0.1 s, six frames, carries the clock past loading and just into the video.
    play.StepSeconds(engine::VideoAds::kLoadSeconds + 0.1);
    ASSERT_TRUE(play.ads.IsShowing());

    const auto before = VisitorPlaces(play.game.Scene());
    // Two empty snapshots would compare equal and prove nothing about standing still.
    ASSERT_FALSE(before.empty());
    const int64_t spawned = game::SpawnManager::In(play.game.Scene())->SpawnedCount();
    const double time = play.game.Scene().Time().time;
    // Stops about a second short of the video's length, so the checks below run while it still
    // plays.
    play.StepSeconds(engine::VideoAds::kVideoSeconds - 1.0);
    // Exact equality is intended: a single frame of game time would already fail it.
    EXPECT_EQ(play.game.Scene().Time().time, time);
    EXPECT_EQ(game::SpawnManager::In(play.game.Scene())->SpawnedCount(), spawned);
    EXPECT_EQ(VisitorPlaces(play.game.Scene()), before);

    // Longer than the remainder of the video, so it ends within this stretch.
    play.StepSeconds(1.5);
    EXPECT_FALSE(play.ads.IsShowing());
    // The store starts empty, so the level rises from 1 to 2 through the reward.
    EXPECT_EQ(hire.block->GetUpgradeLevel(game::save::kPlayerCapacity), 2);
    play.StepSeconds(3.0);
    // Three seconds are stepped and 2.9 required, leaving six frames of slack.
    EXPECT_GT(play.game.Scene().Time().time, time + 2.9);
    EXPECT_NE(VisitorPlaces(play.game.Scene()), before);
}

TEST(RewardedVideo, TheBootScenesTrackingGateIsKeptAndTheGameStartsTheService) {
    GameWithAds play;
    ASSERT_TRUE(play.game.Scenes().LoadNow(0));
    play.Step(3);
    ASSERT_EQ(play.game.Scenes().ActiveIndex(), 1u);
    ASSERT_NE(game::ATT::In(play.game.Scenes().Kept()), nullptr);
    EXPECT_TRUE(game::ATT::In(play.game.Scenes().Kept())->isDetermined);
    // Compares addresses: the gate must live in the kept scene itself, which outlasts the switch
    // from boot to game.
    EXPECT_EQ(&game::ATT::In(play.game.Scenes().Kept())->GetScene(), &play.game.Scenes().Kept());
    play.Step(3);
    ASSERT_NE(game::AdManager::In(play.game.Scene()), nullptr);
    EXPECT_TRUE(game::AdManager::In(play.game.Scene())->isInitialized);
    EXPECT_EQ(game::AdManager::In(play.game.Scene())->RewardPlacement(), "Rewarded_Android");
}

}  // namespace
