// Solid props of the real complex (luggage trolleys, benches, plants) block the
// player: walking straight at one from any side, the body stops at the edge of
// what is drawn, whatever the prop's navigation blocker says.
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Widgets.h"
#include "game/player/PlayerController.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

// The top view of what is drawn of `prop` at a walker's height: the box, in the
// prop's own frame, around the corners of every shape it is made of that reaches
// down below the hip (foliage above may hang over a passer-by).
struct Footprint {
    glm::vec3 low{1e9f}, high{-1e9f};
};

Footprint DrawnFootprint(const engine::SceneObject& prop) {
    Footprint f;
    for (const engine::MeshRenderer* mesh : prop.GetComponentsInChildren<engine::MeshRenderer>()) {
        constexpr float kHip = 0.55f;  // [m]
        const glm::vec3 half = mesh->size * 0.5f;
        const float bottom = std::min(mesh->Object().TransformPoint({0.0f, -half.y, 0.0f}).y,
                                      mesh->Object().TransformPoint({0.0f, half.y, 0.0f}).y);
        if (bottom > kHip) continue;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z};
            const glm::vec3 p = prop.InverseTransformPoint(mesh->Object().TransformPoint(local));
            f.low = glm::min(f.low, p);
            f.high = glm::max(f.high, p);
        }
    }
    return f;
}

// How far the point `p` (world) is outside the footprint, in the top view; 0 inside.
float OutsideOf(const engine::SceneObject& prop, const Footprint& f, glm::vec3 p) {
    const glm::vec3 local = prop.InverseTransformPoint(p);
    const glm::vec3 nearest = glm::clamp(local, f.low, f.high);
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
        const Footprint drawn = DrawnFootprint(*prop);
        game::PlayerController& player = *game::PlayerController::In(game.Scene());
        const float body = 0.32f;  // the player's capsule radius
        int approached = 0;        // sides walked up to the prop from
        for (int side = 0; side < 8; ++side) {
            SCOPED_TRACE(std::string(path) + ", from side " + std::to_string(side));
            const float a = static_cast<float>(side) * 3.14159265f / 4.0f;
            const glm::vec3 at = prop->Position();
            engine::SceneObject& me = player.Object();
            me.SetPosition({at.x + 1.8f * std::cos(a), me.Position().y, at.z + 1.8f * std::sin(a)});
            game.Step();
            float closest = 10.0f;
            const glm::vec2 start = game.PlayerAt();
            if (OutsideOf(*prop, drawn, me.Position()) < body) continue;  // started against a wall: nothing to learn
            for (int i = 0; i < 90; ++i) {
                game.WalkTo({at.x, at.z}, 1.0 / 60.0);
                closest = std::min(closest, OutsideOf(*prop, drawn, me.Position()));
            }
            approached += closest < body + 0.3f;
            // The mesh keeps walkers 0.3 m off a blocker, give or take its 0.1 m cells.
            EXPECT_GT(closest, body - 0.1f) << "walked into it from " << start.x << ", " << start.y;
        }
        EXPECT_GE(approached, 3) << path << " was walked up to from too few sides to tell";
    }
}

}  // namespace
