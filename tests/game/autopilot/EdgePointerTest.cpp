// Where the guidance's edge-of-screen pointer goes, from the target's place on
// screen and, through a real camera, from the target's place in the world.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/autopilot/EdgePointer.h"

namespace {

using game::EdgePointer;

constexpr glm::vec2 kWindow{1000.0f, 600.0f};
constexpr float kMargin = 50.0f;

struct PlaceCase {
    const char* name;
    glm::vec3 screen;  // as the camera projects the target: pixels, and the distance ahead
    bool shown;
    glm::vec2 at;
    float angle;
};

const PlaceCase kCases[] = {
    {"in the middle", {500, 300, 10}, false, {}, 0},
    {"on the window's corner", {0, 0, 4}, false, {}, 0},
    {"left", {-200, 300, 10}, true, {50, 300}, 180},
    {"right", {1500, 300, 10}, true, {950, 300}, 0},
    {"above", {500, -400, 10}, true, {500, 50}, -90},
    {"below", {500, 900, 10}, true, {500, 550}, 90},
    {"right and below, meeting the right edge first", {1500, 800, 10}, true, {950, 525}, 26.565f},
    {"behind, mirrored to the left of the middle", {200, 300, -5}, true, {950, 300}, 0},
    {"behind and in the window's rect", {500, 200, -5}, true, {500, 550}, 90},
    {"straight behind", {500, 300, -5}, true, {500, 550}, 90},
};

TEST(EdgePointer, PointsFromTheEdgeTowardsATargetOffScreenAndHidesForOneInView) {
    for (const PlaceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const game::EdgePlacement place = EdgePointer::Place(c.screen, kWindow, kMargin);
        ASSERT_EQ(place.shown, c.shown);
        if (!c.shown) continue;
        EXPECT_NEAR(place.at.x, c.at.x, 0.01f);
        EXPECT_NEAR(place.at.y, c.at.y, 0.01f);
        EXPECT_NEAR(place.angle, c.angle, 0.01f);
    }
}

struct WorldCase {
    const char* name;
    glm::vec3 target;
    glm::vec2 way;  // the way the pointer must point on screen (+y down)
};

// The camera of the game: above the floor, looking down and ahead (+Z).
TEST(EdgePointer, ThroughTheCameraAWorldTargetIsPointedAtTheWayItLies) {
    engine::Scene scene;
    engine::SceneObject* eye = scene.CreateObject("Eye");
    eye->SetPosition({0, 13, -9});
    eye->LookAt({0, 0, 0});
    const auto* camera = eye->AddComponent<engine::Camera>();
    const WorldCase cases[] = {
        {"far to the right", {60, 0, 0}, {1, 0}},
        {"far to the left", {-60, 0, 0}, {-1, 0}},
        {"far ahead", {0, 0, 80}, {0, -1}},
        {"behind the camera", {0, 0, -40}, {0, 1}},
        {"behind the camera and to the right", {30, 0, -40}, {1, 0}},
    };
    for (const WorldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const game::EdgePlacement place = EdgePointer::Place(camera->WorldToScreen(c.target, kWindow), kWindow, kMargin);
        ASSERT_TRUE(place.shown);
        const glm::vec2 from = place.at - kWindow * 0.5f;
        EXPECT_GT(glm::dot(glm::normalize(from), c.way), 0.5f) << "placed at " << place.at.x << ", " << place.at.y;
        const float radians = glm::radians(place.angle);
        EXPECT_GT(glm::dot(glm::vec2(std::cos(radians), std::sin(radians)), c.way), 0.5f) << "turned " << place.angle;
    }
    EXPECT_FALSE(EdgePointer::Place(camera->WorldToScreen({0, 0, 0}, kWindow), kWindow, kMargin).shown);
}

}  // namespace
