/*
 * Drives the main screen through loaded scenes and checks what the player would see and what
 * reaches the store. Hud loads the display fixture into a GameWorld, whose clock and store live on
 * when the scene is reloaded, so a test can move the clock or preset a key and then read the
 * labels. RatedHud adds a scripted review service whose tasks stay open until the test completes
 * them. The last two tests run a SceneManager instead, because they follow the change from one
 * scene to the next. A loaded scene is stepped once before a test presses its buttons or reads its
 * labels.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Devices.h"
#include "engine/platform/SceneManager.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "game/player/PlayerController.h"
#include "game/screens/ConfirmDialog.h"
#include "game/screens/UiManager.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;
using game::UiManager;

// Three digits are kept and the rest is cut, not rounded: 9999 gives 9.99K and 999999 stays 999K
// instead of turning into 1M. Zeros at the end of the fraction go too, so 1009, cut to 1.00, reads
// 1K while 1010 reads 1.01K. Negative amounts are not shortened, as -5000 shows. The last row is
// the largest int32_t.
TEST(UiManager, FormatNumberShortensLargeAmountsByCuttingDigits) {
    struct Row {
        int32_t n;
        const char* text;
    };
    const Row rows[] = {
        {999, "999"},          {0, "0"},             {-20, "-20"},          {-5, "-5"},
        {-5000, "-5000"},      {1000, "1K"},         {1009, "1K"},          {1010, "1.01K"},
        {1500, "1.5K"},        {9999, "9.99K"},      {10000, "10K"},        {12345, "12.3K"},
        {99999, "99.9K"},      {100000, "100K"},     {123456, "123K"},      {999999, "999K"},
        {1000000, "1M"},       {1234567, "1.23M"},   {9999999, "9.99M"},    {12345678, "12.3M"},
        {123456789, "123M"},   {999999999, "999M"},  {1000000000, "1B"},    {1234567890, "1.23B"},
        {2147483647, "2.14B"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        EXPECT_EQ(UiManager::FormatNumber(row.n), row.text);
    }
}

TEST(UiManager, TokensShowWithExactlyFiveDecimals) {
    EXPECT_EQ(UiManager::FormatTokens(0.0f), "0.00000");
    EXPECT_EQ(UiManager::FormatTokens(0.00012f), "0.00012");
    EXPECT_EQ(UiManager::FormatTokens(1.0f), "1.00000");
    // An amount below half of the last decimal shows as zero, though the value itself is not zero.
    EXPECT_EQ(UiManager::FormatTokens(0.000004f), "0.00000");
}

// The head-up display of tests/game/fixtures/hud.json, loaded into a world's scene.
struct Hud {
    explicit Hud(GameWorld& world) {
        engine::RegisterScreenComponents(registry);
        RegisterGameComponents(registry);
        engine::SceneLoader loader(registry, "content/prefabs");
        const engine::SceneLoadResult result = loader.LoadFile("tests/game/fixtures/hud.json", world.Scene());
        // EXPECT is used because a fatal ASSERT returns from the function, which a constructor
        // does not allow. After a failed load the test therefore runs on, and this message comes
        // first.
        EXPECT_TRUE(result.Ok()) << (result.errors.empty() ? "" : result.errors.front());
        ui = UiManager::In(world.Scene());
    }
    // The name must belong to a child that has a Label, since neither lookup is checked for null.
    engine::Label& Text(const char* name) { return *ui->Object().FindChild(name)->GetComponent<engine::Label>(); }
    engine::ComponentRegistry registry;
    UiManager* ui = nullptr;
};

// The wallet is written straight into the player after the first step, so the labels can only
// follow by being refreshed. 12345 must appear in full, not as the 12.3K that FormatNumber would
// give. 0.25 has an exact float value, so its five decimals are certain.
TEST(UiManager, TotalsShowTheWalletAsAPlainNumberAtEveryFixedStep) {
    GameWorld world;
    Hud hud(world);
    world.Step();
    game::PlayerController::In(world.Scene())->cashAmount = 12345;
    game::PlayerController::In(world.Scene())->btcAmount = 0.25f;
    world.Step(2);
    EXPECT_EQ(hud.Text("Cash").text, "12345");
    EXPECT_EQ(hud.Text("Tokens").text, "0.25000");
}

// The label is one plus the elapsed seconds divided by 86400, cut towards zero. With 3 * 86400 + 5
// seconds that is 3 + 1, DAY 4. A start in the future, as after the clock was set back, counts
// down the same way: -129600 is -1.5 days, cut to -1, which gives DAY 0, and -216000 is cut to -2,
// which gives DAY -1.
TEST(UiManager, TheDayCounterCountsWholeDaysSinceTheFirstStart) {
    struct Row {
        std::optional<int64_t> startAgo;  // seconds before now; none: a first start
        const char* label;
    };
    const Row rows[] = {
        {std::nullopt, "DAY 1"}, {86399, "DAY 1"},   {86400, "DAY 2"},     {3 * 86400 + 5, "DAY 4"},
        {-1000, "DAY 1"},        {-86400, "DAY 0"}, {-129600, "DAY 0"}, {-216000, "DAY -1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        GameWorld world;
        // For a first start the key stays absent, which differs from a stored zero.
        if (row.startAgo) world.store.SetInt("StartUTC", static_cast<int32_t>(world.now - *row.startAgo));
        Hud hud(world);
        world.Step();
        EXPECT_EQ(hud.Text("Day").text, row.label);
        // A first start stores the current time, and a start time already in the store is left as
        // it was, even when it lies in the future.
        EXPECT_EQ(world.store.GetInt("StartUTC", 0), world.now - row.startAgo.value_or(0));
    }
}

TEST(UiManager, AFirstStartReadsDayOneAgainUntilADayHasPassed) {
    GameWorld world;
    { Hud first(world); world.Step(); }
    // One second short of a day. The single second added further down completes 86400 and turns
    // the label to DAY 2, so both sides of the limit are covered.
    world.now += 86399;
    world.Reload();
    Hud second(world);
    world.Step();
    EXPECT_EQ(second.Text("Day").text, "DAY 1");
    world.now += 1;
    world.Reload();
    Hud third(world);
    world.Step();
    EXPECT_EQ(third.Text("Day").text, "DAY 2");
}

TEST(UiManager, TappingTheStartPanelStartsPlay) {
    GameWorld world;
    Hud hud(world);
    world.Step();
    EXPECT_FALSE(hud.ui->tapToStart);
    // Firing the button's own event also proves that the fixture's button is connected, which a
    // direct call to TapToStart would not.
    hud.ui->startPanel->FindChild("Tap")->GetComponent<engine::Button>()->onClick.Fire();
    EXPECT_TRUE(hud.ui->tapToStart);
    EXPECT_FALSE(hud.ui->startPanel->ActiveSelf());
}

TEST(UiManager, TheJoystickMoveEventsReachThePlayer) {
    GameWorld world;
    Hud hud(world);
    engine::Joystick joystick;
    // Devices keeps a plain pointer to this local, so the joystick has to live through every step
    // below.
    world.Scene().GetSystem<engine::Devices>().joystick = &joystick;
    world.Step();
    hud.ui->TapToStart();
    engine::InputEvent key;
    key.type = engine::InputEvent::Type::KeyDown;
    key.key = engine::Key::W;
    joystick.Consume(key);
    world.Step();
    EXPECT_TRUE(game::PlayerController::In(world.Scene())->running);
    // The key code is still W from the press, so this releases the same key.
    key.type = engine::InputEvent::Type::KeyUp;
    joystick.Consume(key);
    world.Step();
    EXPECT_FALSE(game::PlayerController::In(world.Scene())->running);
}

// A review service whose steps the test completes by hand.
struct ReviewJournal {
    // The journal stands apart from the client because the screen owns the client through a
    // unique_ptr, while the test has to read the counts and tasks on its own terms.
    int clients = 0;
    std::vector<std::shared_ptr<game::ReviewTask>> requests;
    std::vector<std::shared_ptr<game::ReviewTask>> launches;
};

class ScriptedReview final : public game::ReviewClient {
public:
    explicit ScriptedReview(ReviewJournal& journal) : journal_(journal) { ++journal_.clients; }
    std::shared_ptr<game::ReviewTask> RequestReviewFlow() override {
        // The list and the caller share one task: emplace_back returns the stored pointer and the
        // return copies it. When the test calls Succeed or Fail on the listed task, the waiting
        // prompt sees the result.
        return journal_.requests.emplace_back(std::make_shared<game::ReviewTask>());
    }
    std::shared_ptr<game::ReviewTask> LaunchReviewFlow(const game::ReviewTask&) override {
        return journal_.launches.emplace_back(std::make_shared<game::ReviewTask>());
    }

private:
    ReviewJournal& journal_;
};

struct RatedHud : Hud {
    explicit RatedHud(GameWorld& world) : Hud(world) {
        // The factory captures this object and later hands out references to its journal, so a
        // RatedHud must stay in place and outlive the prompt. It is set before the first step and
        // the tap, hence before the prompt can ask for a client.
        ui->SetReviewClientFactory([this] { return std::make_unique<ScriptedReview>(journal); });
        world.Step();
        ui->TapToStart();
    }
    ReviewJournal journal;
};

// The steps bracket two waits. At 9.9 seconds nothing has happened; at 10.1 the flag is stored and
// a client exists, but no request has been made; at 11.1 the request is there. The launch follows
// once the request succeeds.
TEST(UiManager, TheRatingPromptAsksOnceTenSecondsAfterTheTap) {
    GameWorld world;
    RatedHud hud(world);
    world.StepSeconds(9.9);
    EXPECT_EQ(world.store.GetInt("rate", 0), 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(world.store.GetInt("rate", 0), 1);  // stored before the service is asked
    EXPECT_EQ(hud.journal.clients, 1);
    EXPECT_TRUE(hud.journal.requests.empty());
    world.StepSeconds(1.0);
    ASSERT_EQ(hud.journal.requests.size(), 1u);
    hud.journal.requests[0]->Succeed(7);
    world.Step();
    ASSERT_EQ(hud.journal.launches.size(), 1u);
    hud.journal.launches[0]->Fail("dismissed");
    world.Step();
    // A failed launch must also end the routine; a count above zero would mean that the prompt is
    // still waiting.
    EXPECT_EQ(world.Scene().Routines().CountOwnedBy(*hud.ui), 0u);
}

TEST(UiManager, AFailedReviewRequestEndsThePromptWithoutLaunching) {
    GameWorld world;
    RatedHud hud(world);
    // Just past the ten seconds and the further pause of up to a second, so the request is open
    // and can be failed.
    world.StepSeconds(11.2);
    ASSERT_EQ(hud.journal.requests.size(), 1u);
    hud.journal.requests[0]->Fail("no store");
    world.StepSeconds(1.0);
    EXPECT_TRUE(hud.journal.launches.empty());
    EXPECT_EQ(world.Scene().Routines().CountOwnedBy(*hud.ui), 0u);
}

TEST(UiManager, OnceRatedThePromptNeverContactsTheStoreAgain) {
    GameWorld world;
    // The flag has to be in the store before the HUD is built and tapped.
    world.store.SetInt("rate", 1);
    RatedHud hud(world);
    world.StepSeconds(20.0);
    EXPECT_EQ(hud.journal.clients, 0);
}

TEST(UiManager, ThePromptWaitsInGameTime) {
    GameWorld world;
    RatedHud hud(world);
    world.Scene().Time().timeScale = 0.0f;  // a rewarded video plays
    // Three times the normal wait passes in frames, but with a time scale of zero no game time
    // does, so the flag stays unset.
    world.StepSeconds(30.0);
    EXPECT_EQ(world.store.GetInt("rate", 0), 0);
}

TEST(UiManager, TheBootSceneLoadsTheGameAndRetryReloadsIt) {
    GameWorld world;
    engine::ComponentRegistry registry;
    engine::RegisterScreenComponents(registry);
    RegisterGameComponents(registry);
    engine::SceneManager scenes(registry, "content/prefabs",
                                {"tests/game/fixtures/boot.json", "tests/game/fixtures/hud.json"}, world.Services());
    ASSERT_TRUE(scenes.LoadNow(0));
    scenes.Step(kFrame);
    ASSERT_EQ(scenes.ActiveIndex(), 1u);
    scenes.Step(kFrame);
    // The manager is looked up afresh for each use, because a scene change replaces the object and
    // would leave a kept pointer dangling.
    UiManager::In(*scenes.Active())->TapToStart();
    game::PlayerController::In(*scenes.Active())->cashAmount = 77;
    UiManager::In(*scenes.Active())->retryButton->onClick.Fire();
    UiManager::In(*scenes.Active())->retryConfirm->confirmButton->onClick.Fire();
    scenes.Step(kFrame);
    // The three loads are the boot scene, the game it leads to, and the reload after the confirmed
    // retry.
    EXPECT_EQ(scenes.LoadCount(), 3);
    scenes.Step(kFrame);
    EXPECT_FALSE(UiManager::In(*scenes.Active())->tapToStart);
    EXPECT_TRUE(UiManager::In(*scenes.Active())->startPanel->ActiveSelf());
    // Cash carries over into the new scene, while the start panel and the tap begin again.
    EXPECT_EQ(game::PlayerController::In(*scenes.Active())->cashAmount, 77);
}

TEST(UiManager, RetryAsksFirstAndOnlyConfirmingStartsOver) {
    GameWorld world;
    engine::ComponentRegistry registry;
    engine::RegisterScreenComponents(registry);
    RegisterGameComponents(registry);
    engine::SceneManager scenes(registry, "content/prefabs",
                                {"tests/game/fixtures/boot.json", "tests/game/fixtures/hud.json"}, world.Services());
    ASSERT_TRUE(scenes.LoadNow(1));
    scenes.Step(kFrame);
    UiManager* ui = UiManager::In(*scenes.Active());
    game::ConfirmDialog& confirm = *ui->retryConfirm;
    EXPECT_FALSE(confirm.IsOpen());
    ui->TapToStart();

    // Cancelling, or tapping beside the card, closes the question and changes nothing else.
    for (engine::Button* close : {confirm.cancelButton.Get(), confirm.outside.Get()}) {
        SCOPED_TRACE(close->Object().Name());
        ui->retryButton->onClick.Fire();
        scenes.Step(kFrame);
        EXPECT_TRUE(confirm.IsOpen());
        EXPECT_EQ(scenes.LoadCount(), 1);
        close->onClick.Fire();
        scenes.Step(kFrame);
        EXPECT_FALSE(confirm.IsOpen());
        confirm.confirmButton->onClick.Fire();  // a stray press once closed does nothing
        scenes.Step(kFrame);
        EXPECT_EQ(scenes.LoadCount(), 1);
        // The tap flag is still set, which shows that this is the same scene and not a fresh one.
        EXPECT_TRUE(UiManager::In(*scenes.Active())->tapToStart);
    }

    ui->retryButton->onClick.Fire();
    confirm.confirmButton->onClick.Fire();
    // Read before the next step, because that step brings in the new scene and `confirm` refers to
    // a dialog of the old one.
    EXPECT_FALSE(confirm.IsOpen());
    scenes.Step(kFrame);
    EXPECT_EQ(scenes.LoadCount(), 2);
    scenes.Step(kFrame);
    EXPECT_FALSE(UiManager::In(*scenes.Active())->tapToStart);
    EXPECT_FALSE(UiManager::In(*scenes.Active())->retryConfirm->IsOpen()) << "the new scene starts without the question";
}

}  // namespace
