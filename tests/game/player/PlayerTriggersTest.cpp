/*
 * Moves a player on and off trigger volumes and checks the results: pads that scale up, a bed that
 * is paid for and opened, and passports that are picked up. In each test the first Step runs with
 * the player at kAway, so the later move to kPad is a real entry into the volume. Positions are
 * set directly and take effect in the frames stepped afterwards, so the checks follow a stretch of
 * simulated time.
 */
#include <gtest/gtest.h>

#include "engine/render/WorldLabel.h"
#include "game/areas/ObjectLock.h"
#include "game/core/SaveKeys.h"
#include "game/stations/Bed.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;

// Thirty units from kPad, far enough that the player starts outside the volume and leaves it when
// sent back.
const glm::vec3 kAway{0.0f, 0.0f, -30.0f};
const glm::vec3 kPad{0.0f, 0.0f, 0.0f};

float ScaleX(const engine::SceneObject& o) { return o.LocalScale().x; }

TEST(PlayerTriggers, AFloorPadPopsWhileThePlayerStandsOnIt) {
    GameWorld world;
    engine::SceneObject* pad = AddVolume(world.Scene(), "Pad", "TriggerArea", kPad);
    game::PlayerController* player = AddPlayer(world.Scene(), kAway);
    world.Step();
    player->Object().SetPosition(kPad);
    // Half a second is enough for the scaling to end, so the final value can be compared instead
    // of one on the way.
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(ScaleX(*pad), 1.3f);
    player->Object().SetPosition(kAway);
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(ScaleX(*pad), 1.0f);
}

TEST(PlayerTriggers, AnUnlockPadPopsItsParent) {
    // Both names carry the "Trigger" tag and must act alike: the parent grows to 1.2, where a
    // "TriggerArea" pad grows itself to 1.3.
    for (const char* name : {"ObjectTrigger", "BedHolderTrigger"}) {
        SCOPED_TRACE(name);
        GameWorld world;
        engine::SceneObject* holder = world.Scene().CreateObject("Holder");
        AddVolume(world.Scene(), name, "Trigger", kPad, holder);
        game::PlayerController* player = AddPlayer(world.Scene(), kAway);
        world.Step();
        player->Object().SetPosition(kPad);
        world.StepSeconds(0.5);
        EXPECT_FLOAT_EQ(ScaleX(*holder), 1.2f);
        player->Object().SetPosition(kAway);
        world.StepSeconds(0.5);
        EXPECT_FLOAT_EQ(ScaleX(*holder), 1.0f);
    }
}

TEST(PlayerTriggers, StandingOnABedsPadPaysItOpenAndFreesIt) {
    GameWorld world;
    world.store.SetInt("TotalCash", 100);
    game::Block* ward = AddArea(world.Scene(), "FirstAid");
    engine::SceneObject* bedObject = world.Scene().CreateObject("Bed2", &ward->Object());
    auto* bed = bedObject->AddComponent<game::Bed>();
    bed->bedType = game::Bed::BedType::Virus;
    bed->unlockPrice = 30;
    bed->holder = world.Scene().CreateObject("Holder", bedObject);
    bed->bed = world.Scene().CreateObject("Model", bedObject);
    // The model starts hidden, so finding it active later shows that the unlock switched it on.
    bed->bed->SetActive(false);
    bed->unlockText = world.Scene().CreateObject("Price", bed->holder.Get())->AddComponent<engine::WorldLabel>();
    bed->progressText = world.Scene().CreateObject("Progress", bedObject)->AddComponent<engine::WorldLabel>();
    AddVolume(world.Scene(), "BedHolderTrigger", "Trigger", kPad, bed->holder.Get());
    game::PlayerController* player = AddPlayer(world.Scene(), kAway);
    world.Step();
    EXPECT_EQ(bed->unlockText->text, "$30");
    EXPECT_TRUE(ward->waitingBeds.empty());
    player->Object().SetPosition(kPad);
    world.StepSeconds(1.0);
    // 100 in the wallet less the price of 30 leaves 70: the bed is paid for in full and exactly
    // once, though the player stays on the pad for the whole second.
    EXPECT_EQ(player->cashAmount, 70);
    // The save key is the area's name, a space and the bed object's name. Renaming either one
    // would lose the unlock.
    EXPECT_EQ(world.store.GetInt("FirstAid Bed2", 0), 1);
    EXPECT_TRUE(bed->bed->ActiveSelf());
    EXPECT_FALSE(bed->holder->ActiveSelf());
    EXPECT_TRUE(ward->waitingBeds.Contains(bed));

    world.Reload();  // an unlocked bed is free again after a restart
    game::Block* again = AddArea(world.Scene(), "FirstAid");
    // The same area and object names lead to the same save key. No price or holder is set this
    // time, because the stored flag alone has to open the bed.
    engine::SceneObject* restored = world.Scene().CreateObject("Bed2", &again->Object());
    auto* bed2 = restored->AddComponent<game::Bed>();
    bed2->bed = world.Scene().CreateObject("Model", restored);
    bed2->bed->SetActive(false);
    bed2->unlockText = world.Scene().CreateObject("Price", restored)->AddComponent<engine::WorldLabel>();
    bed2->progressText = world.Scene().CreateObject("Progress", restored)->AddComponent<engine::WorldLabel>();
    world.Step();
    EXPECT_TRUE(bed2->bed->ActiveSelf());
    EXPECT_TRUE(again->waitingBeds.Contains(bed2));
}

TEST(PlayerTriggers, ReEnteringAPickUpQuicklyDoesNotSpeedItUp) {
    GameWorld world;
    // The raised capacity is there so that a full stack is not what keeps the count at two.
    game::save::WriteUpgradeLevel(world.store, "TicketCounter", game::save::kPlayerCapacity, 4);
    AddPickUp(world.Scene(), AddArea(world.Scene(), "TicketCounter"), "Passport", kPad);
    game::PlayerController* player = AddPlayer(world.Scene(), kAway);
    world.Step();
    player->Object().SetPosition(kPad);
    world.StepSeconds(0.15);  // the first passport is in the air
    player->Object().SetPosition(kAway);
    // The player is away for only 0.05 seconds, so the second visit begins while the first visit's
    // pick-up may still be running.
    world.StepSeconds(0.05);
    player->Object().SetPosition(kPad);
    world.StepSeconds(0.7);
    // One passport from the first visit, one from the second; a second pick-up
    // loop running beside the first would have landed a third by now.
    EXPECT_EQ(CountCarried(*player, "Passport"), 2);
}

}  // namespace
