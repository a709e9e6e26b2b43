/*
 * Loads scenes from JSON text through SceneLoader and checks what the navigation components make
 * of the authored values. RegisterNavComponents fills the registry first, because that is where
 * the loader gets its component types. After a good load, one scene step lets NavWorld take up the
 * volumes, and the tests then question the agent or the world. Each test, and each row of the tile
 * table, has its own registry and scene.
 */
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/nav/NavComponents.h"
#include "tests/engine/nav/NavTestScene.h"

namespace {

// The desk's quarter turn lays its 6 units along z, from -3 to 3, on a floor that ends at z = -4
// and 4. With 0.3 kept from both desk and floor edge, a strip 0.4 wide remains at each end, and
// the visitor must use one of them to reach x = 5. A longer desk or a wider agent would soon close
// the way.
constexpr const char* kLobby = R"({"objects": [
  {"name": "Floor", "components": [{"type": "NavFloor", "size": [12, 0.2, 8], "center": [0, -0.1, 0]}]},
  {"name": "Desk", "position": [0, 0, 0], "rotation": [0, 90, 0],
   "components": [{"type": "NavBlocker", "size": [6, 1, 1], "center": [0, 0.5, 0]}]},
  {"name": "Trolley", "position": [3, 0, 3],
   "components": [{"type": "NavObstacle", "shape": "Box", "size": [1, 1, 1], "center": [0, 0.5, 0]}]},
  {"name": "Visitor", "position": [-5, 0, 0],
   "components": [{"type": "NavAgent", "speed": 1.5, "acceleration": 6, "radius": 0.3, "height": 1.7,
                   "stoppingDistance": 0.2, "turnSpeed": 360}]}
]})";

}  // namespace

TEST(NavComponents, SceneFilesPlaceFloorsBlockersObstaclesAndAgents) {
    engine::ComponentRegistry registry;
    engine::RegisterNavComponents(registry);
    engine::Scene scene;
    const engine::SceneLoadResult result = engine::SceneLoader(registry, "").LoadText(kLobby, "lobby.json", scene);
    ASSERT_TRUE(result.Ok()) << result.errors.front();

    auto* agent = scene.Find("Visitor")->GetComponent<engine::NavAgent>();
    EXPECT_EQ(agent->speed, 1.5f);
    EXPECT_EQ(agent->stoppingDistance, 0.2f);
    EXPECT_EQ(scene.Find("Trolley")->GetComponent<engine::NavObstacle>()->shape, engine::NavObstacleShape::Box);
    scene.Step(navtest::kFrame);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    navtest::StepUntil(scene, [&] { return agent->HasArrived(); }, 30.0);
    EXPECT_TRUE(agent->HasArrived());
    // The agent may stop up to its stoppingDistance of 0.2 short of the goal, so the bound adds
    // 0.05 of slack.
    EXPECT_LT(glm::distance(agent->Object().Position(), glm::vec3(5, 0, 0)), 0.25f);
    // The desk, turned a quarter, stands across the room: its face is at x = -0.5.
    EXPECT_NEAR(scene.GetSystem<engine::NavWorld>().MoveAlongSurface({-1, 0, 0}, {1, 0, 0}).x, -0.8f, 0.05f);
}

TEST(NavComponents, AnUnknownObstacleShapeIsAnAuthoringError) {
    engine::ComponentRegistry registry;
    engine::RegisterNavComponents(registry);
    engine::Scene scene;
    const engine::SceneLoadResult result = engine::SceneLoader(registry, "").LoadText(
        R"({"objects": [{"name": "Post", "components": [{"type": "NavObstacle", "shape": "Cone"}]}]})", "post.json",
        scene);
    // The test has to stop here if loading succeeds, because the next line takes the first error
    // and front() on an empty list is undefined.
    ASSERT_FALSE(result.Ok());
    EXPECT_NE(result.errors.front().find("expected one of Cylinder, Box"), std::string::npos) << result.errors.front();
}

// A scene's NavMeshSettings sets the tile edge the mesh is built with; edges
// Detour cannot hold are brought within its bounds rather than failing the build.
TEST(NavComponents, MeshSettingsSetTheTileSizeWithinBounds) {
    struct Case {
        int tileSize;
        size_t tiles;  // over the 40 x 40 floor (cells of 0.1)
    };
    // The floor is 400 cells wide. Edges of 32 cells give 12.5, so 13 tiles a side, and 200 cells
    // give exactly 2. The 1000 row expects 2 rather than 1, so the edge must come down below 400;
    // the 1 row expects 25, which is an edge of 16 cells.
    const Case cases[] = {{32, 13 * 13}, {200, 2 * 2}, {1000, 2 * 2}, {1, 25 * 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tileSize);
        engine::ComponentRegistry registry;
        engine::RegisterNavComponents(registry);
        engine::Scene scene;
        const std::string text = R"({"objects": [{"name": "Floor", "components": [{"type": "NavMeshSettings", "tileSize": )" +
                                 std::to_string(c.tileSize) +
                                 R"(}, {"type": "NavFloor", "size": [40, 0.2, 40], "center": [0, -0.1, 0]}]}]})";
        const engine::SceneLoadResult result = engine::SceneLoader(registry, "").LoadText(text, "floor.json", scene);
        ASSERT_TRUE(result.Ok()) << result.errors.front();
        scene.Step(navtest::kFrame);
        engine::NavWorld& world = scene.GetSystem<engine::NavWorld>();
        ASSERT_TRUE(world.IsBuilt());
        EXPECT_EQ(world.TileCount(), c.tiles);
        glm::vec3 on;
        // The point is one unit inside two floor edges, clear of the margin kept from them, so it
        // probes a corner of the tile grid.
        EXPECT_TRUE(world.NearestPoint({19, 0, -19}, &on));
    }
}
