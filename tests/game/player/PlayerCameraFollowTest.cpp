/*
 * Checks how the camera trails the player: first the point blend SlerpPoint by itself, then the
 * component in a running world. The first step records the gap between camera and player as the
 * offset, and each later step moves the camera halfway towards the player plus that offset. Both
 * objects must therefore be in place before the first Step, and the player may move only
 * afterwards.
 */
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "game/player/PlayerCameraFollow.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;
using game::PlayerCameraFollow;

void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(PlayerCameraFollow, PointsAreInterpolatedByAngleAndLength) {
    struct Row {
        glm::vec3 from, to;
        float t;
        glm::vec3 expected;
    };
    // Sine and cosine of 45 degrees. Halfway through a quarter turn the first row stays 10 long
    // and gives about (7.07, 7.07, 0), where a straight blend would give (5, 5, 0).
    const float h = std::sqrt(0.5f);
    const Row rows[] = {
        {{10, 0, 0}, {0, 10, 0}, 0.5f, {10 * h, 10 * h, 0}},
        {{2, 0, 0}, {0, 4, 0}, 0.5f, {3 * h, 3 * h, 0}},       // length halfway between 2 and 4
        {{2, 0, 0}, {6, 0, 0}, 0.5f, {4, 0, 0}},               // same direction: a straight blend
        {{0, 0, 0}, {0, 0, 8}, 0.25f, {0, 0, 2}},              // from the origin: straight
        {{1, 2, 3}, {4, 5, 6}, 0.0f, {1, 2, 3}},
        {{1, 2, 3}, {4, 5, 6}, 1.0f, {4, 5, 6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        ExpectNear(PlayerCameraFollow::SlerpPoint(row.from, row.to, row.t), row.expected);
    }
    // Opposite directions leave the plane of the turn open, so only the length can be checked. A
    // straight blend would give 0 here.
    const glm::vec3 opposite = PlayerCameraFollow::SlerpPoint({3, 0, 0}, {-3, 0, 0}, 0.5f);
    EXPECT_NEAR(glm::length(opposite), 3.0f, 1e-4f);  // some way round, never through the origin
}

// Moves its object one unit along +X in every per-frame step.
class Walker final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TestWalker";
    void OnFrame() override { Object().SetPosition(Object().Position() + glm::vec3(1.0f, 0.0f, 0.0f)); }
};

TEST(PlayerCameraFollow, TheCameraClosesHalfTheGapAfterThePlayerMovedThisFrame) {
    GameWorld world;
    engine::SceneObject* player = world.Scene().CreateObject("Player");
    player->SetPosition({100.0f, 0.0f, 0.0f});
    engine::SceneObject* camera = world.Scene().CreateObject("Camera");
    camera->SetPosition({100.0f, 10.0f, -10.0f});
    camera->SetLocalEuler({45.0f, 0.0f, 0.0f});
    auto* follow = camera->AddComponent<PlayerCameraFollow>();
    follow->player = player;
    world.Step();
    ExpectNear(follow->_cameraoffset, {0.0f, 10.0f, -10.0f});
    // The camera already stands at player plus offset, so its first step must not move it.
    ExpectNear(camera->Position(), {100.0f, 10.0f, -10.0f});

    player->AddComponent<Walker>();  // starts next frame, moves before the camera's late step
    world.Step();
    // The walker brings the player to x 101, and adding the offset gives this point. A Pos still
    // at x 100 would mean the camera ran before the player moved.
    const glm::vec3 target{101.0f, 10.0f, -10.0f};
    ExpectNear(follow->Pos, target);
    ExpectNear(camera->Position(), PlayerCameraFollow::SlerpPoint({100.0f, 10.0f, -10.0f}, target, 0.5f));
    // Following changes the position only; the tilt set at the start must stay.
    EXPECT_NEAR(camera->LocalEuler().x, 45.0f, 1e-3f);
}

TEST(PlayerCameraFollow, TheCameraSettlesAtItsOffsetOnceThePlayerStops) {
    GameWorld world;
    engine::SceneObject* player = world.Scene().CreateObject("Player");
    engine::SceneObject* camera = world.Scene().CreateObject("Camera");
    camera->SetPosition({0.0f, 12.0f, -8.0f});
    camera->AddComponent<PlayerCameraFollow>()->player = player;
    world.Step();
    player->SetPosition({30.0f, 0.0f, 40.0f});
    // The player jumps 50 units and each step halves what is left, so 40 steps shrink the gap far
    // below the tolerance. The end point is the offset (0, 12, -8) added to the player's position.
    world.Step(40);
    ExpectNear(camera->Position(), {30.0f, 12.0f, 32.0f});
}

}  // namespace
