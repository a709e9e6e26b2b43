/*
 * Loads a scene from JSON through the component registry and the scene loader, then lets it run
 * until its first visitor is held at the ticket counter over a passport. Component registration
 * comes before loading, and one frame is stepped before any key or text is read from the loaded
 * components.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/Volume.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;

// tests/game/fixtures/stations.json: every station field as a scene file authors it.
TEST(AuthoredStations, AnAuthoredComplexLoadsAndItsFirstVisitorHeadsForTheDesk) {
    GameWorld world;
    engine::ComponentRegistry registry;
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterNavComponents(registry);
    engine::RegisterAnimComponents(registry);
    engine::RegisterScreenComponents(registry);
    RegisterGameComponents(registry);
    const engine::SceneLoadResult result =
        engine::SceneLoader(registry, "content/prefabs").LoadFile("tests/game/fixtures/stations.json", world.Scene());
    // Each loader error becomes a separate non-fatal failure, so one run lists them all.
    for (const std::string& error : result.errors) ADD_FAILURE() << error;
    world.Step();
    engine::Scene& scene = world.Scene();
    auto* officer = scene.Find("TicketCounter/Desk")->GetComponent<game::Officer>();
    auto* seat = scene.Find("Lobby/Row/Seat")->GetComponent<game::SittingTrigger>();
    auto* table = scene.Find("Restaurant/Table")->GetComponent<game::Bed>();
    EXPECT_EQ(officer->dataKey, "TicketCounter Desk");
    // A seat's key repeats the area name and leaves out the Row object in between, unlike the
    // desk's key above.
    EXPECT_EQ(seat->dataKey, "Lobby Lobby Seat");
    EXPECT_EQ(table->progressText->text, "0%");
    ASSERT_NE(game::SpawnManager::In(scene), nullptr);
    world.StepSeconds(0.6);
    engine::SceneObject* visitors = scene.Find("Visitors");
    ASSERT_EQ(visitors->ChildCount(), 2u);  // the spawner and its first visitor
    auto* visitor = visitors->Child(1)->GetComponent<game::Customer>();
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->CurrentNavTarget(), "TicketCounter Desk");
    ASSERT_TRUE(visitor->myAgent);
    EXPECT_TRUE(visitor->myAgent->HasDestination());
    // Twelve seconds have to cover the walk and the processing at the desk, since nothing here
    // places the visitor by hand.
    world.StepSeconds(12.0);
    EXPECT_TRUE(officer->isMissingPartport);
    EXPECT_EQ(visitor->status, game::Customer::kPassportIssue);
}

}  // namespace
