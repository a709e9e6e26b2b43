// Visitors meeting head-on in the real complex's doorways get past each other.
// The positions are those of a pair that stood nose to nose in the restaurant's
// door for good in a long run of the whole complex, while walking straight on was
// the only way out of a jam.
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::GameScene;

engine::NavAgent* AddVisitorWalker(GameScene& game, glm::vec3 at) {
    engine::SceneObject* o = game.Scene().CreateObject("Walker");
    o->SetPosition(at);
    auto* agent = o->AddComponent<engine::NavAgent>();
    agent->speed = 1.5f;  // a visitor's pace
    agent->radius = 0.3f;
    return agent;
}

TEST(CrowdDoors, AGuestGoingInAndOneLeavingTheRestaurantDoorNoseToNosePart) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    game.Step();
    const glm::vec3 comingIn{-12.26f, 0.0f, 13.40f}, leaving{-11.79f, 0.0f, 13.76f};
    engine::NavAgent* guest = AddVisitorWalker(game, comingIn);
    engine::NavAgent* goer = AddVisitorWalker(game, leaving);
    game.Step();
    ASSERT_TRUE(guest->SetDestination({-10.80f, 0.0f, 14.20f}));  // a table's approach point inside
    ASSERT_TRUE(goer->SetDestination({-11.80f, 0.0f, -13.20f}));  // the way out of the complex
    const auto parted = [&] {
        return guest->HasArrived() && glm::distance(goer->Object().Position(), leaving) > 3.0f;
    };
    for (int frame = 0; frame < 30 * 60 && !parted(); ++frame) game.Step();
    const glm::vec3 g = guest->Object().Position(), o = goer->Object().Position();
    EXPECT_TRUE(parted()) << "the guest at " << g.x << ", " << g.z << ", the one leaving at " << o.x << ", " << o.z;
}

}  // namespace
