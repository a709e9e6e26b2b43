/*
 * Checks the engine's camera by its arithmetic alone: world points are projected to pixels, pixels
 * are turned back into rays, and the results are compared with geometry worked out by hand. Each
 * test builds its own scene and places its cameras through one helper, so nothing carries over
 * between tests. The last test covers how a scene picks its main camera as tags and active states
 * change.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace {

using engine::Camera;

// The position is set before LookAt because the aim depends on where the object stands. The
// component stays with its scene object, so callers use the pointer while the scene lives and do
// not delete it.
Camera* AddCamera(engine::Scene& scene, const char* name, glm::vec3 position, glm::vec3 target) {
    engine::SceneObject* o = scene.CreateObject(name);
    o->SetPosition(position);
    o->LookAt(target);
    return o->AddComponent<Camera>();
}

TEST(Camera, WhatItLooksAtLandsInTheMiddleOfTheScreen) {
    engine::Scene scene;
    Camera* camera = AddCamera(scene, "Eye", {0, 10, -8}, {2, 0, 1});
    const glm::vec3 p = camera->WorldToScreen({2, 0, 1}, {1280, 720});
    EXPECT_NEAR(p.x, 640.0f, 0.01f);
    EXPECT_NEAR(p.y, 360.0f, 0.01f);
    // The target lies on the view axis, so its depth equals its straight distance from the eye:
    // (2, 0, 1) - (0, 10, -8) = (2, -10, 9), about 13.6.
    EXPECT_NEAR(p.z, glm::length(glm::vec3(2, -10, 9)), 1e-3f);
}

TEST(Camera, RightIsRightAndUpIsUpOnScreen) {
    engine::Scene scene;
    Camera* camera = AddCamera(scene, "Eye", {0, 10, -8}, {0, 0, 0});
    const glm::vec3 centre = camera->WorldToScreen({0, 0, 0}, {800, 600});
    EXPECT_GT(camera->WorldToScreen({1, 0, 0}, {800, 600}).x, centre.x) << "+X is to the right";
    // Screen y counts downwards from the top, so higher up means a smaller y.
    EXPECT_LT(camera->WorldToScreen({0, 0, 1}, {800, 600}).y, centre.y) << "farther away is higher up";
}

// A sphere in front of the camera must come out round, whatever the window's shape.
TEST(Camera, ShapesKeepTheirProportionsInPortraitAndLandscape) {
    const glm::vec2 screens[] = {{1280, 720}, {720, 1280}, {1000, 1000}};
    for (const glm::vec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        engine::Scene scene;
        Camera* camera = AddCamera(scene, "Eye", {0, 0, -10}, {0, 0, 0});
        const glm::vec3 c = camera->WorldToScreen({0, 0, 0}, screen);
        const float across = camera->WorldToScreen({0.5f, 0, 0}, screen).x - c.x;
        // The point is moved down in the world so that its screen y grows, which makes both
        // offsets positive and directly comparable.
        const float down = camera->WorldToScreen({0, -0.5f, 0}, screen).y - c.y;
        EXPECT_NEAR(across, down, 0.01f * across);
    }
}

TEST(Camera, MinimumHorizontalViewWidensNarrowScreensOnly) {
    engine::Scene scene;
    Camera* camera = AddCamera(scene, "Eye", {0, 0, -10}, {0, 0, 0});
    camera->fieldOfView = 40.0f;
    camera->minHorizontalFieldOfView = 50.0f;
    // At 16:9 a vertical 40 degrees already gives about 66 degrees across, above the minimum of
    // 50.
    EXPECT_FLOAT_EQ(camera->VerticalFieldOfView(16.0f / 9.0f), 40.0f) << "wide enough already";
    const float portrait = camera->VerticalFieldOfView(9.0f / 16.0f);
    // At 9:16 the same 40 degrees would give about 23 across, so the vertical angle has to grow to
    // about 79. This converts it back to a horizontal angle through the half-angle tangents, which
    // scale with the aspect ratio where the angles do not.
    const float horizontal = glm::degrees(2.0f * std::atan(std::tan(glm::radians(portrait) * 0.5f) * 9.0f / 16.0f));
    EXPECT_NEAR(horizontal, 50.0f, 0.01f);
}

TEST(Camera, ScreenPointRaysPassThroughWhatIsDrawnThere) {
    engine::Scene scene;
    Camera* camera = AddCamera(scene, "Eye", {3, 12, -9}, {0, 0, 0});
    const glm::vec2 screen{720, 1280};
    const glm::vec3 world{-2.0f, 0.0f, 3.0f};
    const glm::vec3 p = camera->WorldToScreen(world, screen);
    const engine::Ray ray = camera->ScreenPointToRay({p.x, p.y}, screen);
    // Projects the point onto the ray to find the nearest spot on it. The dot product is a
    // distance along the ray only for a unit direction, which the last check confirms.
    const glm::vec3 closest = ray.origin + ray.direction * glm::dot(world - ray.origin, ray.direction);
    EXPECT_LT(glm::length(closest - world), 1e-3f);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
}

TEST(Camera, MainCameraIsTheTaggedOneElseTheFirstActive) {
    engine::Scene scene;
    EXPECT_EQ(Camera::Main(scene), nullptr);
    Camera* first = AddCamera(scene, "First", {0, 5, -5}, {0, 0, 0});
    Camera* tagged = AddCamera(scene, "Tagged", {0, 9, -5}, {0, 0, 0});
    EXPECT_EQ(Camera::Main(scene), first);
    tagged->Object().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(scene), tagged);
    tagged->Object().SetActive(false);
    EXPECT_EQ(Camera::Main(scene), first);
    // The tagged camera is still inactive here, so disabling the first one leaves no candidate.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), nullptr);
}

}  // namespace
