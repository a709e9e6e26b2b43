// Solid props of the real complex (luggage trolleys, benches, plants) block the
// player: walking straight at one from any side, the body stops at its edge.
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavBlocker.h"
#include "engine/ui/Widgets.h"
#include "game/player/PlayerController.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

// How far the point `p` (world) is outside the blocker's box, in the top view; 0 inside.
float OutsideOf(const engine::SceneObject& prop, const engine::NavBlocker& blocker, glm::vec3 p) {
    const glm::vec3 local = prop.InverseTransformPoint(p);
    const glm::vec3 half = blocker.size * 0.5f;
    const glm::vec3 nearest = glm::clamp(local, blocker.center - half, blocker.center + half);
    const glm::vec3 world = prop.TransformPoint({nearest.x, local.y, nearest.z});
    return glm::length(glm::vec2(world.x - p.x, world.z - p.z));
}

TEST(SolidProps, ThePlayersBodyStopsAtTheEdgeOfTrolleysBenchesAndPlants) {
    const char* props[] = {"/Concourse/Trolley", "/TicketCounter/Trolley", "/Hotel/Trolley", "/Concourse/BenchE",
                           "/Concourse/PlantE"};
    for (const char* path : props) {
        GameScene game;
        ASSERT_TRUE(game.Load());
        game.Step();
        game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
        game.Step();
        engine::SceneObject* prop = game.Scene().Find(path);
        ASSERT_NE(prop, nullptr) << path;
        const auto* blocker = prop->GetComponent<engine::NavBlocker>();
        ASSERT_NE(blocker, nullptr) << path;
        game::PlayerController& player = *game::PlayerController::In(game.Scene());
        const float body = 0.32f;  // the player's capsule radius
        for (int side = 0; side < 8; ++side) {
            SCOPED_TRACE(std::string(path) + ", from side " + std::to_string(side));
            const float a = static_cast<float>(side) * 3.14159265f / 4.0f;
            const glm::vec3 at = prop->Position();
            engine::SceneObject& me = player.Object();
            me.SetPosition({at.x + 1.8f * std::cos(a), me.Position().y, at.z + 1.8f * std::sin(a)});
            game.Step();
            float closest = 10.0f;
            const glm::vec2 start = game.PlayerAt();
            if (OutsideOf(*prop, *blocker, me.Position()) < body) continue;  // started against a wall: nothing to learn
            for (int i = 0; i < 90; ++i) {
                game.WalkTo({at.x, at.z}, 1.0 / 60.0);
                closest = std::min(closest, OutsideOf(*prop, *blocker, me.Position()));
            }
            // The mesh keeps walkers 0.3 m off a blocker, give or take its 0.1 m cells.
            EXPECT_GT(closest, body - 0.1f) << "from " << start.x << ", " << start.y;
        }
    }
}

}  // namespace
