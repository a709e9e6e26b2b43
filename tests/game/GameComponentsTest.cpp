/*
 * Loads an authored scene fixture through the component registry and checks that its fields,
 * references and volumes work once the scene runs. Building a Slice registers the components,
 * loads the fixture into the caller's world, steps one frame and looks up the player and the
 * ticket counter area. The first test reads the state right after that frame. The second puts the
 * player in one place after another and lets game time pass so that the volumes there can act.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/Volume.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/effects/SoundHapticManager.h"
#include "game/player/PlayerController.h"
#include "game/stations/Bed.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;

// The slice of tests/game/fixtures/slice.json: every authored field goes through the registry.
struct Slice {
    // Load errors are reported as test failures without ending the constructor. The fixture has to
    // contain a TicketCounter object, because the area lookup goes straight through the found
    // pointer.
    explicit Slice(GameWorld& world) {
        engine::RegisterPhysicsComponents(registry);
        engine::RegisterRenderComponents(registry);
        RegisterGameComponents(registry);
        const engine::SceneLoadResult result = engine::SceneLoader(registry, "content/prefabs")
                                                   .LoadFile("tests/game/fixtures/slice.json", world.Scene());
        for (const std::string& error : result.errors) ADD_FAILURE() << error;
        world.Step();
        player = game::PlayerController::In(world.Scene());
        area = world.Scene().Find("TicketCounter")->GetComponent<game::Block>();
    }
    engine::ComponentRegistry registry;
    game::PlayerController* player = nullptr;
    game::Block* area = nullptr;
};

TEST(GameComponents, AnAuthoredSliceLoadsAndStarts) {
    GameWorld world;
    Slice slice(world);
    ASSERT_NE(slice.player, nullptr);
    ASSERT_NE(game::SoundHapticManager::In(world.Scene()), nullptr);
    EXPECT_EQ(slice.area->starCount, 2);  // its own star and the sign's
    EXPECT_TRUE(world.Scene().Find("TicketCounter/Stars/2")->ActiveSelf());
    EXPECT_TRUE(world.Scene().Find("TicketCounter/Plant")->ActiveSelf());
    EXPECT_FALSE(world.Scene().Find("TicketCounter/Runner")->ActiveSelf());
    EXPECT_EQ(world.Scene().Find("TicketCounter/Desk/Holder/Price")->GetComponent<engine::WorldLabel>()->text, "$20");
    auto* bed = world.Scene().Find("TicketCounter/Ward/Bed1")->GetComponent<game::Bed>();
    EXPECT_EQ(bed->bedType, game::Bed::BedType::Virus);
    EXPECT_EQ(bed->dataKey, "TicketCounter Bed1");  // the nearest area names the key
}

TEST(GameComponents, TheSliceCarriesThrowsAndPaysThroughItsVolumes) {
    GameWorld world;
    // The cash has to be stored before the slice is built, as its first frame starts the player.
    // Of the 25, the desk's price of 20 is paid further down, which leaves 5.
    world.store.SetInt("TotalCash", 25);
    Slice slice(world);
    engine::SceneObject& body = slice.player->Object();
    body.SetPosition({0.0f, 0.0f, 0.0f});
    world.StepSeconds(1.0);
    ASSERT_EQ(slice.player->listCarry.size(), 1u);
    // Setting the position jumps there without walking; the half second that follows gives the
    // volume time to empty the hands.
    body.SetPosition({-10.0f, 0.0f, 0.0f});
    world.StepSeconds(0.5);
    EXPECT_TRUE(slice.player->listCarry.empty());
    body.SetPosition({10.0f, 0.0f, 0.0f});
    world.StepSeconds(1.0);
    EXPECT_EQ(slice.player->cashAmount, 5);
    EXPECT_TRUE(world.Scene().Find("TicketCounter/Desk/Counter")->ActiveSelf());
    EXPECT_EQ(world.store.GetInt("TicketCounter Desk", 0), 1);
    slice.player->TakeVisitorIntoHands(game::CustomerType::FirstAid);
    EXPECT_TRUE(slice.player->listCarry.back()->FindChild("Virus")->ActiveSelf());
}

}  // namespace
