/*
 * Checks that an object with the facing component turns its forward axis to a target, at intervals
 * and not in each frame. The tests build a camera and an icon with Facing, move the target and
 * then measure the remaining error with Miss. Aiming follows game time, so a pause holds it back,
 * and deactivating the object ends it.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/effects/LookAt.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;

// Leaves the target unset, so that a test can rely on the main camera or assign its own before the
// first step. The scene owns the objects, so the pointers are valid only as long as the world.
struct Facing {
    explicit Facing(GameWorld& world) {
        camera = world.Scene().CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        camera->SetPosition({0.0f, 10.0f, -10.0f});
        icon = world.Scene().CreateObject("Icon");
        icon->SetPosition({2.0f, 1.0f, 3.0f});
        look = icon->AddComponent<game::LookAt>();
    }
    // How far the icon's forward axis is from pointing at `point`, 0 when it does.
    float Miss(glm::vec3 point) const {
        // This is 1 minus the cosine of the angle between the two directions, so the limit of 0.01
        // used below stands for about 8 degrees.
        return 1.0f - glm::dot(icon->Forward(), glm::normalize(point - icon->Position()));
    }
    engine::SceneObject* camera;
    engine::SceneObject* icon;
    game::LookAt* look;
};

TEST(LookAt, WithoutATargetItFacesTheMainCameraAndReaimsEveryFifthOfASecond) {
    GameWorld world;
    Facing f(world);
    world.Step();
    EXPECT_EQ(f.look->lookAtObj.Get(), f.camera);
    EXPECT_NEAR(f.Miss(f.camera->Position()), 0.0f, 1e-5f);
    EXPECT_NEAR((f.icon->Rotation() * glm::vec3(1.0f, 0.0f, 0.0f)).y, 0.0f, 1e-5f);  // world up stays up: no roll
    const glm::vec3 moved{-12.0f, 6.0f, 0.0f};
    f.camera->SetPosition(moved);
    world.StepSeconds(0.1);
    EXPECT_GT(f.Miss(moved), 0.01f);  // not every frame
    // Together with the 0.1 s before, 0.25 s have now passed, which is longer than the interval of
    // 0.2 s.
    world.StepSeconds(0.15);
    EXPECT_NEAR(f.Miss(moved), 0.0f, 1e-5f);
}

TEST(LookAt, WhileGameTimeIsPausedItDoesNotTurn) {
    GameWorld world;
    Facing f(world);
    world.Step();
    world.Scene().Time().timeScale = 0.0f;
    const glm::vec3 moved{8.0f, 2.0f, 9.0f};
    f.camera->SetPosition(moved);
    // Sixty frames would be enough for several turns if the interval ran on real time.
    world.Step(60);
    EXPECT_GT(f.Miss(moved), 0.01f);
    world.Scene().Time().timeScale = 1.0f;
    world.StepSeconds(0.25);
    EXPECT_NEAR(f.Miss(moved), 0.0f, 1e-5f);
}

TEST(LookAt, ADeactivatedObjectStopsFacingForGood) {
    GameWorld world;
    Facing f(world);
    // A target set before the first step takes the place of the camera. It is created at the
    // origin, which is the point checked below.
    f.look->lookAtObj = world.Scene().CreateObject("Target");
    world.Step();
    EXPECT_NEAR(f.Miss(glm::vec3(0.0f)), 0.0f, 1e-5f);
    f.icon->SetActive(false);
    world.Step();
    f.icon->SetActive(true);
    f.look->lookAtObj->SetPosition({5.0f, 0.0f, -5.0f});
    // One second would hold several intervals, so the remaining error shows that activating the
    // object again does not restart the aiming.
    world.StepSeconds(1.0);
    EXPECT_GT(f.Miss(glm::vec3(5.0f, 0.0f, -5.0f)), 0.01f);
}

}  // namespace
