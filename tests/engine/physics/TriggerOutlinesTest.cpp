/*
 * Checks that active trigger volumes are turned into flat outlines on the ground plane, where a
 * point's x and y are world x and z. One scene mixes two visible triggers with two volumes that
 * must be left out.
 */
#include "engine/physics/TriggerOutlines.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/Volume.h"

namespace {

TEST(TriggerOutlines, ABoxShowsItsTurnedCornersASphereItsScaledCircleAndSolidOrHiddenVolumesNothing) {
    engine::Scene scene;
    engine::SceneObject* pad = scene.CreateObject("Pad");
    pad->SetPosition({10.0f, 0.0f, 5.0f});
    pad->SetEuler({0.0f, 90.0f, 0.0f});
    auto* box = pad->AddComponent<engine::BoxVolume>();
    // Half extents are 2 along x and 1 along z; the 90 degree yaw swaps them.
    box->size = {4.0f, 1.0f, 2.0f};
    box->isTrigger = true;
    engine::SceneObject* reach = scene.CreateObject("Reach");
    reach->SetLocalScale({2.0f, 1.0f, 3.0f});
    auto* sphere = reach->AddComponent<engine::SphereVolume>();
    sphere->radius = 0.5f;
    sphere->isTrigger = true;
    scene.CreateObject("Wall")->AddComponent<engine::BoxVolume>();  // solid
    engine::SceneObject* hidden = scene.CreateObject("Hidden");
    hidden->AddComponent<engine::BoxVolume>()->isTrigger = true;
    hidden->SetActive(false);

    const auto outlines = engine::TriggerOutlines(scene);
    ASSERT_EQ(outlines.size(), 2u);
    ASSERT_EQ(outlines[0].size(), 4u);
    for (const glm::vec2 corner : outlines[0]) {  // turned a quarter: 2 along x, 4 along z
        EXPECT_NEAR(std::abs(corner.x - 10.0f), 1.0f, 1e-4f);
        EXPECT_NEAR(std::abs(corner.y - 5.0f), 2.0f, 1e-4f);
    }
    ASSERT_EQ(outlines[1].size(), 16u);
    // The sphere sits at the origin, so a point's length is its distance from the centre: 0.5 * 3
    // = 1.5.
    for (const glm::vec2 point : outlines[1]) EXPECT_NEAR(glm::length(point), 1.5f, 1e-4f);  // the larger scale
}

}  // namespace
