/*
 * Runs the character shop on the entries and the player model that ShopScene builds, with the save
 * as the shared state. A flag "player" plus the index says whether a character is unlocked, and
 * "ChosenCharacter" holds the one being worn. The first Step reads both and dresses the model, so
 * tests prepare the store before it. Clicks go through ItemButton's Select, which moves the
 * highlight, and the tests then check the shop, the save and the HUD.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "game/screens/UiManager.h"
#include "tests/game/HudBuilders.h"
#include "tests/game/GameWorld.h"
#include "tests/game/screens/ShopBuilders.h"

namespace {

using namespace game_test;

TEST(PlayerShop, AFreshInstallOffersOnlyTheFirstCharacterAndDressesThePlayerInIt) {
    GameWorld world;
    ShopScene s(world.Scene(), 4);
    world.Step();
    EXPECT_EQ(game::PlayerShop::In(world.Scene()), s.shop);
    // Character 0 is usable with no flag stored, while the others count as locked until their flag
    // is written.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.Clickable(i), i == 0);
        EXPECT_EQ(s.Entry(i).FindChild("Lock")->ActiveSelf(), i != 0);
        EXPECT_EQ(s.Highlighted(i), i == 0);
        EXPECT_EQ(s.Entry(i).FindChild("Preview")->FindChild("Body")->GetComponent<engine::Panel>()->color,
                  LookColor(i, 0.2f));
    }
    EXPECT_EQ(s.shop->Worn(), 0);
    // The second argument of LookColor names the part group: 0.2 for body and arms, 0.4 for legs,
    // 0.6 for cap and brim, 0.8 for shoes. The first is the character, so a mix-up of either kind
    // gives a different colour.
    EXPECT_EQ(PartColor(*s.player, "ArmR"), LookColor(0, 0.2f));
    EXPECT_EQ(PartColor(*s.player, "LegL"), LookColor(0, 0.4f));
    EXPECT_EQ(PartColor(*s.player, "Brim"), LookColor(0, 0.6f));
    EXPECT_EQ(PartColor(*s.player, "ShoeR"), LookColor(0, 0.8f));
    // -7 is only the fallback for a missing key; getting it back shows that wearing the default
    // character stored nothing.
    EXPECT_EQ(world.store.GetInt("ChosenCharacter", -7), -7);  // nothing chosen, nothing stored
}

TEST(PlayerShop, WithCharacterTwoUnlockedOfThreeTheUnlockAlwaysTakesOneThenLogsAllUnlocked) {
    // The pick is random, but with 0 and 2 usable only character 1 is left. Every seed must
    // therefore give the same result.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        GameWorld world;
        world.random = engine::Random(seed);
        world.store.SetInt("player2", 1);
        ShopScene s(world.Scene(), 3);
        world.Step();
        EXPECT_TRUE(s.Clickable(2));
        EXPECT_FALSE(s.Clickable(1));
        s.shop->UnlockRandom();
        EXPECT_EQ(world.store.GetInt("player1", 0), 1);
        EXPECT_TRUE(s.Clickable(1));
        EXPECT_FALSE(s.Entry(1).FindChild("Lock")->ActiveSelf());
        // Capturing starts after the successful unlock, so the single line expected below belongs
        // to the call that found nothing to unlock.
        engine::ScopedLogCapture log;
        s.shop->UnlockRandom();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, "all items are unlocked");
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    }
}

TEST(PlayerShop, AStoredFlagOtherThanZeroOrOneIsNeitherOfferedNorClickable) {
    // Only 0 means locked and only 1 means unlocked. With another value the character can be
    // neither won nor worn, and the stored number stays as it was.
    for (const int32_t odd : {2, -1, 7}) {
        SCOPED_TRACE(odd);
        GameWorld world;
        world.store.SetInt("player1", odd);
        ShopScene s(world.Scene(), 3);
        world.Step();
        EXPECT_FALSE(s.Clickable(1));
        s.shop->UnlockRandom();  // only character 2 is locked with 0
        EXPECT_EQ(world.store.GetInt("player2", 0), 1);
        EXPECT_EQ(world.store.GetInt("player1", 0), odd);
        s.shop->Wear(1);
        EXPECT_EQ(s.shop->Worn(), 0);
        engine::ScopedLogCapture log;
        // Character 1 is still not clickable, but its flag is not 0, so no candidate remains and
        // the shop reports everything as unlocked.
        s.shop->UnlockRandom();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "all items are unlocked"));
        EXPECT_FALSE(s.Clickable(1));
    }
}

TEST(PlayerShop, ChoosingAnUnlockedCharacterDressesThePlayerAndIsWornAgainAfterAReload) {
    GameWorld world;
    world.store.SetInt("player2", 1);
    {
        // The inner scope ends this ShopScene before the reload, since its pointers lead into the
        // scene that Reload replaces.
        ShopScene s(world.Scene(), 3);
        world.Step();
        s.Click(2);
        EXPECT_EQ(s.shop->Worn(), 2);
        EXPECT_EQ(PartColor(*s.player, "Body"), LookColor(2, 0.2f));
        EXPECT_EQ(PartColor(*s.player, "ShoeL"), LookColor(2, 0.8f));
        EXPECT_EQ(world.store.GetInt("ChosenCharacter", 0), 2);
    }
    world.Reload();
    ShopScene again(world.Scene(), 3);
    world.Step();
    EXPECT_EQ(again.shop->Worn(), 2);
    EXPECT_EQ(PartColor(*again.player, "Cap"), LookColor(2, 0.6f));
    EXPECT_TRUE(again.Highlighted(2));
    EXPECT_FALSE(again.Highlighted(0));
}

TEST(PlayerShop, AStoredChoiceOfALockedOrMissingCharacterLeavesTheFirstOn) {
    // With three entries, 1 exists but is locked, 5 lies past the end and -3 lies before the
    // start.
    for (const int32_t stored : {1, 5, -3}) {
        SCOPED_TRACE(stored);
        GameWorld world;
        world.store.SetInt("ChosenCharacter", stored);
        ShopScene s(world.Scene(), 3);
        world.Step();
        EXPECT_EQ(s.shop->Worn(), 0);
        EXPECT_EQ(PartColor(*s.player, "Body"), LookColor(0, 0.2f));
        EXPECT_EQ(world.store.GetInt("ChosenCharacter", 0), stored);  // not rewritten
    }
}

TEST(ItemButton, SelectingOneHighlightsItAloneAmongItsSiblingsAndTellsTheDisplay) {
    GameWorld world;
    game::UiManager* hud = game_test::AddHud(world.Scene());
    world.store.SetInt("player1", 1);
    world.store.SetInt("player3", 1);
    ShopScene s(world.Scene(), 4);
    engine::SceneObject* extra = world.Scene().CreateObject("Extra", s.Entry(0).Parent());
    world.Scene().CreateObject("Highlight", extra);  // a sibling that is not a character
    world.Step();
    // Character 0 has to be highlighted at the start, or the click on 3 could not show that the
    // highlight moves.
    ASSERT_TRUE(s.Highlighted(0));
    s.Click(3);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.Highlighted(i), i == 3);
    }
    // Extra has no ItemButton, yet its highlight goes off too: selecting clears the siblings in
    // the row, not just the characters.
    EXPECT_FALSE(extra->FindChild("Highlight")->ActiveSelf());
    EXPECT_EQ(hud->itemIndex, 3);
    s.Click(1);
    EXPECT_FALSE(s.Highlighted(3));
    EXPECT_TRUE(s.Highlighted(1));
    EXPECT_EQ(hud->itemIndex, 1);
}

TEST(PlayerShop, TheShopButtonsOpenRefreshAndCloseThePanel) {
    GameWorld world;
    ShopScene s(world.Scene(), 2);
    engine::SceneObject* panel = world.Scene().CreateObject("Panel");
    panel->SetActive(false);
    s.shop->shopPanel = panel;
    world.Step();
    // The shop has already read its flags, so entry 1 becomes clickable only because Open reads
    // them again.
    world.store.SetInt("player1", 1);  // unlocked elsewhere since the start
    s.shop->Open();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(s.Clickable(1));
    s.shop->Close();
    EXPECT_FALSE(panel->ActiveSelf());
}

}  // namespace
