/*
 * Follows a request for a rewarded video from an upgrade row, or from a caller with a reply,
 * through the ad manager to the video service and back to the level granted. Most tests open the
 * rows, ask, then step past the loading time and the video's length, which come from the service's
 * own constants. An untouched row stands at level 1, so level 2 means exactly one grant. While a
 * video shows, game time stands still, yet stepping the world still moves the video on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/ui/VideoAds.h"
#include "game/core/SaveKeys.h"
#include "game/effects/ATT.h"
#include "game/effects/AdManager.h"
#include "game/effects/SoundHapticManager.h"
#include "tests/game/screens/PanelWorld.h"

namespace {

using engine::VideoAdMode;
using engine::VideoAds;
using game::save::kPlayerCapacity;
using game_test::PanelWorld;

int32_t Level(PanelWorld& panels, const char* key = "PlayerCapacity") {
    return panels.Area("TicketCounter").GetUpgradeLevel(key);
}

// The upgrade rows of the ticket counter, open, with a free level asked for on `key`.
void AskForFreeLevel(PanelWorld& panels, const char* key = "PlayerCapacity") {
    panels.Row(key).GetFree();
    // The extra 0.1 s carries the test just past loading, so in normal mode the video is already
    // showing on return. A whole kVideoSeconds after that therefore ends a little beyond the
    // video's end.
    panels.StepSeconds(VideoAds::kLoadSeconds + 0.1);
}

// Rows are asked for by key only after this has opened the panel they belong to.
PanelWorld& Opened(PanelWorld& panels) {
    panels.OpenUpgrades("TicketCounter");
    return panels;
}

TEST(AdManager, AVideoWatchedToTheEndGrantsOneLevelToTheRowAndHidesItsFreeButton) {
    PanelWorld panels;
    Opened(panels);
    engine::ScopedLogCapture log;
    AskForFreeLevel(panels);
    ASSERT_TRUE(panels.ads.IsShowing());
    EXPECT_EQ(Level(panels), 1);
    panels.StepSeconds(VideoAds::kVideoSeconds);
    EXPECT_FALSE(panels.ads.IsShowing());
    EXPECT_EQ(Level(panels), 2);
    EXPECT_FALSE(panels.Row("PlayerCapacity").btnFreeObj->ActiveSelf());
    // The wallet starts empty and stays at 0: the level is granted without the price being taken.
    EXPECT_EQ(panels.Player().cashAmount, 0);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().text, "PlayerCapacity");
}

TEST(AdManager, TwoRequestsInARowEachShowAVideoAndEachGrantGoesToTheRowAskingLast) {
    PanelWorld panels;
    Opened(panels);
    // No frame passes between the two requests, so the second row has replaced the first as the
    // one to reward before any video plays. Both grants land on WorkingSpeed, 1 to 2 to 3, and
    // PlayerCapacity stays at 1.
    panels.Row("PlayerCapacity").GetFree();
    panels.Row("WorkingSpeed").GetFree();
    // This ends about 0.1 s after the first video does, and the second must be on screen by then.
    panels.StepSeconds(VideoAds::kLoadSeconds + 0.1 + VideoAds::kVideoSeconds);
    EXPECT_EQ(Level(panels, "WorkingSpeed"), 2);
    EXPECT_TRUE(panels.ads.IsShowing()) << "the second video follows the first";
    panels.StepSeconds(VideoAds::kVideoSeconds);
    EXPECT_FALSE(panels.ads.IsShowing());
    EXPECT_EQ(Level(panels, "WorkingSpeed"), 3);
    EXPECT_EQ(Level(panels, "PlayerCapacity"), 1);
}

TEST(AdManager, ASkippedOrFailedVideoGrantsNothingAndGameTimeRunsAgain) {
    const struct {
        const char* what;
        VideoAdMode mode;
        bool skip;
    } rows[] = {
        {"skipped", VideoAdMode::Normal, true},
        {"failed to load", VideoAdMode::FailLoad, false},
        {"broke off after it started", VideoAdMode::FailShow, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new world for each row, so no mode, level or time scale carries over from the one
        // before.
        PanelWorld panels;
        Opened(panels);
        panels.ads.SetMode(row.mode);
        AskForFreeLevel(panels);
        if (row.skip) {
            // The skip comes a second into a video that is already showing, so it breaks off
            // playback and not loading.
            panels.StepSeconds(1.0);
            panels.ads.Skip();
        }
        // Longer than a whole video, so a grant that merely came late would be caught as well.
        panels.StepSeconds(VideoAds::kVideoSeconds + 1.0);
        EXPECT_FALSE(panels.ads.IsShowing());
        EXPECT_EQ(Level(panels), 1);
        // The scale alone could read 1 while the clock stood still, so the clock is also measured
        // over one second. The tolerance of 0.02 leaves room for rounding to whole frames.
        EXPECT_EQ(panels.world.Scene().Time().timeScale, 1.0f);
        const double before = panels.world.Scene().Time().time;
        panels.StepSeconds(1.0);
        EXPECT_NEAR(panels.world.Scene().Time().time - before, 1.0, 0.02);
    }
}

TEST(AdManager, GameTimeStandsStillWhileTheVideoPlaysRoutinesAndVibrationLockoutIncluded) {
    PanelWorld panels;
    Opened(panels);
    engine::HapticsOptions desktop;
    desktop.useDevice = false;
    desktop.debugPulse = true;  // a vibrator the lockout can be seen on
    engine::Haptics device(desktop);
    panels.world.Scene().GetSystem<engine::Devices>().haptics = &device;
    auto* haptics = panels.world.Scene().CreateObject("Haptics")->AddComponent<game::SoundHapticManager>();
    panels.Step();
    AskForFreeLevel(panels);
    ASSERT_TRUE(panels.ads.IsShowing());
    haptics->Vibrate();  // its 0.1 s lockout is a delayed call on game time
    // The payout also starts while the clock stands still. One coin may be credited as the routine
    // begins, hence the limit of 1 below; the others need game time to pass.
    panels.Player().StartRoutine(panels.Player().GetCash(50, false));
    const double time = panels.world.Scene().Time().time;
    panels.StepSeconds(VideoAds::kVideoSeconds - 1.0);
    // An exact comparison: not even one frame's worth of game time may slip through during the
    // video.
    EXPECT_EQ(panels.world.Scene().Time().time, time);
    EXPECT_TRUE(haptics->IsVibrating());
    EXPECT_LE(panels.Player().cashAmount, 1) << "payout coins wait on game time";
    // The video was about 0.1 s in when the long wait began, so some 0.9 s of it were left. These
    // 1.5 s run past its end, and the 0.5 s after them outlast the 0.1 s lockout with time for
    // more than 5 coins.
    panels.StepSeconds(1.5);
    EXPECT_FALSE(panels.ads.IsShowing());
    panels.StepSeconds(0.5);
    EXPECT_FALSE(haptics->IsVibrating());
    EXPECT_GT(panels.Player().cashAmount, 5);
    // The device is declared after the world and so is destroyed before it; a pointer left in the
    // scene would dangle while the world is taken down.
    panels.world.Scene().GetSystem<engine::Devices>().haptics = nullptr;  // the device goes first
}

TEST(AdManager, AnUnsupportedServiceNeverShowsAnything) {
    PanelWorld panels;
    panels.ads.SetMode(VideoAdMode::Unsupported);
    Opened(panels);
    panels.Row("PlayerCapacity").GetFree();
    // The check runs on each of the 600 frames, so a video that appeared for a single frame would
    // fail the test too.
    for (int i = 0; i < 10 * 60; ++i) {
        panels.Step();
        ASSERT_FALSE(panels.ads.IsShowing());
    }
    EXPECT_EQ(panels.world.Scene().Time().timeScale, 1.0f);
    EXPECT_EQ(Level(panels), 1);
}

TEST(AdManager, OnAPhoneTheServiceStartsOnlyOnceTheTrackingGateHasAnswered) {
    game_test::GameWorld world;
    VideoAds ads;
    world.Scene().GetSystem<engine::Devices>().ads = &ads;
    auto* manager = world.Scene().CreateObject("Ads")->AddComponent<game::AdManager>();
    manager->developmentEnvironment = false;
    // The service is ticked by hand here, once before each world step, which the loop's own
    // increment performs.
    for (int i = 0; i < 60; ++i, world.Step()) ads.Tick(static_cast<float>(game_test::kFrame));
    EXPECT_FALSE(manager->isInitialized);
    // The object was created as "Ads": the manager renames its object, and the path "/AdManager"
    // used to find it elsewhere depends on that.
    EXPECT_EQ(manager->Object().Name(), "AdManager");
    world.Scene().CreateObject("Gate")->AddComponent<game::ATT>();
    for (int i = 0; i < 30; ++i, world.Step()) ads.Tick(static_cast<float>(game_test::kFrame));
    EXPECT_TRUE(manager->isInitialized);
}

TEST(AdManager, AFreeLevelWithoutAnAdManagerDoesNothing) {
    PanelWorld panels;
    Opened(panels);
    panels.world.Scene().Destroy(panels.world.Scene().Find("/AdManager"));
    // A frame lets the removal take effect, and the assertion makes sure the request below really
    // meets a scene without a manager.
    panels.Step();
    ASSERT_EQ(game::AdManager::In(panels.world.Scene()), nullptr);
    AskForFreeLevel(panels);
    panels.StepSeconds(VideoAds::kVideoSeconds + 1.0);
    EXPECT_FALSE(panels.ads.IsShowing());
    EXPECT_EQ(Level(panels), 1);
}

TEST(AdManager, AVideoAskedWithAReplyTellsOnlyTheReplyNotTheRowThatAskedBefore) {
    PanelWorld panels;
    Opened(panels);
    AskForFreeLevel(panels);
    panels.StepSeconds(VideoAds::kVideoSeconds);
    ASSERT_EQ(Level(panels), 2);  // the row is still the manager's uiUpgrade
    std::vector<game::AdManager::VideoOutcome> heard;
    auto* ads = game::AdManager::In(panels.world.Scene());
    // The reply writes into a local by reference, so `heard` has to outlive the video. The level
    // staying at 2 shows that the earlier row got nothing from this one.
    ads->ShowRewardVideo([&heard](game::AdManager::VideoOutcome outcome) { heard.push_back(outcome); });
    panels.StepSeconds(VideoAds::kLoadSeconds + 0.1 + VideoAds::kVideoSeconds);
    EXPECT_EQ(heard, std::vector{game::AdManager::VideoOutcome::Earned});
    EXPECT_EQ(Level(panels), 2);
}

TEST(AdManager, ARowAskingWhileAReplyWaitsTellsTheReplyFailedAndGetsTheVideo) {
    PanelWorld panels;
    Opened(panels);
    std::vector<game::AdManager::VideoOutcome> heard;
    game::AdManager::In(panels.world.Scene())->ShowRewardVideo([&heard](game::AdManager::VideoOutcome outcome) {
        heard.push_back(outcome);
    });
    panels.Row("PlayerCapacity").GetFree();
    // The reply hears of its failure inside GetFree itself, before any frame has passed.
    EXPECT_EQ(heard, std::vector{game::AdManager::VideoOutcome::Failed});
    panels.StepSeconds(VideoAds::kLoadSeconds + 0.1 + VideoAds::kVideoSeconds);
    EXPECT_EQ(Level(panels), 2);
    // Still one entry after the video has ended: a displaced reply is called once and does not
    // also hear the row's result.
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
