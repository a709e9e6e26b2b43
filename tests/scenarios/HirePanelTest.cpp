// Hiring and upgrading on the real game scene: the player walks into the ticket
// counter's hire pad, hires through the panel's button, opens the upgrade rows,
// buys a capacity level and then carries one passport more than before. Presses
// go through the screens' input, as a finger's would.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Volume.h"
#include "engine/ui/Screens.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/core/SaveKeys.h"
#include "game/player/PlayerController.h"
#include "game/screens/UiManager.h"
#include "game/screens/UiUpgrade.h"
#include "game/screens/UiWorker.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

const glm::vec2 kHireLane{-2.2f, 2.2f};   // the staff lane behind the ticket desks
const glm::vec2 kHirePad{-2.2f, 3.4f};    // the ticket counter's hire pad
const glm::vec2 kLaneEast{5.4f, 2.2f};
const glm::vec2 kPassports{5.4f, 0.9f};   // on the passport stand's pad
const glm::ivec2 kWindow{1280, 720};

game::PlayerController& Player(GameScene& game) { return *game::PlayerController::In(game.Scene()); }
game::UiWorker& HirePanel(GameScene& game) { return *game::UiManager::In(game.Scene())->uiHireManager.Get(); }

// The game with its screens built after every frame, so presses land on what is shown.
struct ShownGame {
    GameScene game;
    engine::Screens screens;

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            game.Step();
            screens.BeginFrame(kWindow, 1.0f, static_cast<float>(scenario::kFrame));
            screens.BuildScene(game.Scene());
            screens.EndFrame();
        }
    }
    void Tap(const std::string& path) {
        engine::SceneObject* object = game.Scene().Find(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->ActiveInHierarchy()) << path << " is not shown";
        const glm::vec2 at = object->GetComponent<engine::Button>()->ScreenRect().Center();
        ASSERT_TRUE(screens.Input().Consume(engine::InputEvent{engine::InputEvent::Type::PointerDown, at})) << path;
        Frame();
        ASSERT_TRUE(screens.Input().Consume(engine::InputEvent{engine::InputEvent::Type::PointerUp, at})) << path;
        Frame(2);
    }
    bool Walk(std::initializer_list<glm::vec2> route) {
        for (glm::vec2 point : route)
            if (!game.WalkTo(point)) return false;
        Frame();
        return true;
    }
};

void Start(ShownGame& shown, int32_t cash) {
    game::save::WriteTotalCash(shown.game.store, cash);
    ASSERT_TRUE(shown.game.Load());
    shown.Frame();
    shown.game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
    shown.Frame();
}

TEST(HirePanel, WalkingIntoTheHirePadHiresThroughThePanelThenACapacityLevelCarriesOneMorePassport) {
    ShownGame shown;
    Start(shown, 650);  // the game scene asks 150 for an area's first hire, 300 for its second
    engine::KeyValueStore& store = shown.game.store;
    game::Block& counter = *shown.game.Scene().Find("/TicketCounter")->GetComponent<game::Block>();

    ASSERT_TRUE(shown.Walk({kHireLane, kHirePad}));
    ASSERT_TRUE(HirePanel(shown.game).Object().ActiveSelf());
    EXPECT_EQ(HirePanel(shown.game).block.Get(), &counter);
    EXPECT_EQ(HirePanel(shown.game).textOfficeWorkerPrice->text, "150");

    shown.Tap("/HUD/HirePanel/Card/PriceRow/HireButton");
    EXPECT_EQ(game::save::ReadWorkers(store, "TicketCounter", counter.initWorkers), 1);
    EXPECT_EQ(Player(shown.game).cashAmount, 500);
    EXPECT_EQ(game::save::ReadTotalCash(store), 500);
    EXPECT_EQ(HirePanel(shown.game).textNumberOfficeWorker->text, "1");
    EXPECT_EQ(HirePanel(shown.game).textOfficeWorkerPrice->text, "300");
    if (!counter.officeWorkers.empty()) {
        EXPECT_TRUE(counter.officeWorkers.front()->ActiveSelf());
    }

    shown.Tap("/HUD/HirePanel/Card/UpgradeButton");
    EXPECT_FALSE(HirePanel(shown.game).Object().ActiveSelf());
    const std::string row = "/HUD/UpgradePanel/Card/PlayerCapacity";
    auto& capacity = *shown.game.Scene().Find(row)->GetComponent<game::UiUpgrade>();
    EXPECT_EQ(capacity.textPrice->text, "300");
    EXPECT_EQ(capacity.textValue->text, "1.5x");
    shown.Tap(row + "/Buy");
    EXPECT_EQ(counter.GetUpgradeLevel(game::save::kPlayerCapacity), 2);
    EXPECT_EQ(Player(shown.game).cashAmount, 200);
    EXPECT_EQ(game::save::ReadTotalCash(store), 200);
    shown.Tap("/HUD/UpgradePanel/Card/Close");
    EXPECT_FALSE(shown.game.Scene().Find("/HUD/UpgradePanel")->ActiveSelf());

    ASSERT_TRUE(shown.Walk({kHireLane, kLaneEast, kPassports}));
    shown.game.StepSeconds(4.0);  // far longer than two passports take
    EXPECT_EQ(Player(shown.game).listCarry.size(), 2u) << "one more than the single passport of level 1";
}

// Every hire pad of the complex opens the panel for its own area, with that area's picture.
TEST(HirePanel, EveryHirePadOpensThePanelForItsAreaWithItsPicture) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    game.Step();
    game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
    game.Step();
    std::vector<engine::SceneObject*> pads;
    for (size_t i = 0; i < game.Scene().RootCount(); ++i)
        for (engine::Volume* v : game.Scene().Root(i)->GetComponentsInChildren<engine::Volume>())
            if (v->Object().Name() == "UIHireTrigger") pads.push_back(&v->Object());
    ASSERT_EQ(pads.size(), 6u);
    const glm::vec3 away = Player(game).Object().Position();
    for (engine::SceneObject* pad : pads) {
        const game::Block* area = pad->GetComponentInParent<game::Block>();
        ASSERT_NE(area, nullptr);
        SCOPED_TRACE(area->Object().Name());
        // The server room hires nobody; its pad is there for its "MiningSpeed" upgrade.
        if (area->Object().Name() != "ServerRoom") {
            EXPECT_GT(area->maxWorkers, 0);
        }
        Player(game).Object().SetPosition(pad->Position());
        game.Step(3);
        ASSERT_TRUE(HirePanel(game).Object().ActiveSelf());
        EXPECT_EQ(HirePanel(game).block.Get(), area);
        engine::SceneObject* picture = HirePanel(game).thumbRoot->FindChild(area->Object().Name());
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->ActiveSelf());
        HirePanel(game).Close();
        Player(game).Object().SetPosition(away);
        game.Step(3);
    }
}

}  // namespace
