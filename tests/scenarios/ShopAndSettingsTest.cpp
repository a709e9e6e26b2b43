/*
 * Checks the character shop, the settings panel and the paper piles on the real game scene. Saved
 * state goes into the store before Load, and the panels are then worked by firing their buttons'
 * click events directly. What follows is read back from the scene, the frame rate system or the
 * store, either at once or after a few steps. Where a reload is involved, the objects are looked
 * up again afterwards, since the scene is built anew.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/platform/FrameRateLimit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Widgets.h"
#include "game/areas/DocumentSpawn.h"
#include "game/screens/CharacterLook.h"
#include "game/screens/PlayerShop.h"
#include "game/screens/SettingMenu.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

engine::Color PlayerPart(GameScene& game, const char* part) {
    return game.Scene().Find("/Player/Model")->FindChild(part)->GetComponent<engine::MeshRenderer>()->GetColor();
}

TEST(ShopAndSettings, TheDisplaysButtonsOpenThePanelsAndAChosenCharacterIsWornAfterARetry) {
    GameScene game;
    // Unlocks character 3 alone, so button 3 can be pressed below while button 2 stays disabled.
    game.store.SetInt("player3", 1);
    ASSERT_TRUE(game.Load());
    game.Step(2);
    game::PlayerShop* shop = game::PlayerShop::In(game.Scene());
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->characterButtons.size(), 6u);
    engine::SceneObject* panel = game.Scene().Find("/ShopMenus/Shop");
    EXPECT_FALSE(panel->ActiveSelf());
    shop->openButton->onClick.Fire();
    game.Step();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(shop->characterButtons[3]->GetComponent<engine::Button>()->interactable);
    EXPECT_FALSE(shop->characterButtons[2]->GetComponent<engine::Button>()->interactable);
    shop->characterButtons[3]->GetComponent<engine::Button>()->onClick.Fire();
    // Taken as a value before the reload, so it can still be compared once the old buttons are
    // gone.
    const engine::Color ranger = shop->characterButtons[3]->GetComponent<game::CharacterLook>()->bodyColor;
    EXPECT_EQ(PlayerPart(game, "Body"), ranger);
    shop->closeButton->onClick.Fire();
    EXPECT_FALSE(panel->ActiveSelf());

    game.Scenes().RequestReload();
    game.Step(3);
    EXPECT_EQ(game::PlayerShop::In(game.Scene())->Worn(), 3);
    // The colour was read from the body before the reload and from an arm here, so both parts must
    // wear it.
    EXPECT_EQ(PlayerPart(game, "ArmL"), ranger);
}

TEST(ShopAndSettings, TheSettingsPanelCapsTheFrameRateOfTheRealScene) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    game.Step(2);
    auto* menu = game.Scene().Find("/ShopMenus")->GetComponent<game::SettingMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(game.Scene().GetSystem<engine::FrameRateLimit>().framesPerSecond, 60);
    menu->frameRate30Button->onClick.Fire();
    // No step lies between click and check: the new limit must be set by the click itself.
    EXPECT_EQ(game.Scene().GetSystem<engine::FrameRateLimit>().framesPerSecond, 30);
    menu->soundButton->onClick.Fire();
    EXPECT_TRUE(menu->soundImgOff->Object().ActiveSelf());
    EXPECT_EQ(game.store.GetString("SoundState", ""), "Off");
}

TEST(ShopAndSettings, TicketDesksGrowTheirPilesAndAnOpenPoliceGateTurnsItsFormsIntoCash) {
    GameScene game;
    game.store.SetInt("Immigration Gate1", 1);
    ASSERT_TRUE(game.Load());
    game.StepSeconds(16.0);
    auto* desk = game.Scene().Find("/TicketCounter/Officer1")->GetComponent<game::DocumentSpawn>();
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(desk->autoSpawn);
    // 16 s at 0.75 s each makes room for 21 documents, so 18 tolerates a late start of about two
    // seconds.
    EXPECT_GE(desk->documentList.size(), 18u);  // one every 0.75 s at the first level
    auto* gate = game.Scene().Find("/Immigration/Gate1/Police1")->GetComponent<game::DocumentSpawn>();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->documentList.empty());
    EXPECT_EQ(gate->cashList.size(), 6u);
    EXPECT_FALSE(gate->isOfficerWorking);
}

}  // namespace
