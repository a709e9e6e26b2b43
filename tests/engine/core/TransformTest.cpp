/*
 * Checks how an object's position, rotation and scale pass between its own space and the world's.
 * Local values are set and world values read back, or the other way round, also after a parent has
 * moved, so that a cached result must be renewed. Angles are in degrees, and an object that is not
 * turned faces +Z.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Scene.h"

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Transform, ChildPlacementComposesWithItsParent) {
    engine::Scene scene;
    auto* parent = scene.CreateObject("Parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEuler({0, 90, 0});
    parent->SetLocalScale(glm::vec3(2.0f));
    auto* child = scene.CreateObject("Child", parent);
    child->SetLocalPosition({0, 0, 1});

    // (0, 0, 1) is doubled by the scale, turned to (2, 0, 0) and moved by 10.
    ExpectNear(child->Position(), {12, 0, 0});  // forward of a parent turned right is +X
    ExpectNear(parent->Forward(), {1, 0, 0});
    ExpectNear(child->LossyScale(), {2, 2, 2});

    parent->SetLocalPosition({0, 0, 0});  // moving the parent moves the child's cached world
    ExpectNear(child->Position(), {2, 0, 0});
}

// Placing in a parent's space follows every change up the chain, however often
// the parent was asked before (its inverse is kept between changes).
TEST(Transform, WorldPlacementUnderAParentFollowsItsAndItsAncestorsMoves) {
    engine::Scene scene;
    auto* hall = scene.CreateObject("Hall");
    auto* group = scene.CreateObject("Group", hall);
    group->SetLocalPosition({1, 0, 0});
    auto* walker = scene.CreateObject("Walker", group);
    walker->SetPosition({2, 0, 0});
    ExpectNear(walker->LocalPosition(), {1, 0, 0});
    // Asks for the inverse before the group moves, so a stale one would show below.
    ExpectNear(group->InverseTransformPoint({2, 0, 0}), {1, 0, 0});

    group->SetLocalPosition({5, 0, 0});  // the group moves
    walker->SetPosition({2, 0, 0});
    ExpectNear(walker->LocalPosition(), {-3, 0, 0});

    hall->SetLocalEuler({0, 90, 0});  // the hall turns: +X of the group now points to world -Z
    hall->SetLocalScale(glm::vec3(2.0f));
    // The group now stands at (0, 0, -10), and -12 is 2 further along its +X, which the scale of 2
    // turns into 1.
    walker->SetPosition({0, 0, -12});
    ExpectNear(walker->LocalPosition(), {1, 0, 0});
    ExpectNear(walker->Position(), {0, 0, -12});
}

TEST(Transform, ReparentingKeepsTheWorldPlacementWhenAsked) {
    engine::Scene scene;
    auto* a = scene.CreateObject("A");
    a->SetLocalPosition({1, 2, 3});
    a->SetLocalEuler({0, 45, 0});
    auto* hand = scene.CreateObject("Hand");
    hand->SetLocalPosition({-5, 0, 0});
    hand->SetLocalEuler({0, -30, 0});

    // The hand is turned by -30, so the local yaw has to become 75 for the world yaw to stay 45.
    a->SetParent(hand, true);
    ExpectNear(a->Position(), {1, 2, 3});
    ExpectNear(a->Euler(), {0, 45, 0}, 1e-3f);
    a->SetParent(nullptr, false);
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST(Transform, EulerAnglesRoundTrip) {
    engine::Scene scene;
    auto* o = scene.CreateObject("O");
    // Pitch stays below 90, where yaw and roll could no longer be told apart, and 270 must come
    // back as 270 and not as -90.
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 270, 0}, {10, 20, 30}, {80, 300, 5}};
    for (glm::vec3 euler : cases) {
        SCOPED_TRACE(testing::Message() << euler.x << "," << euler.y << "," << euler.z);
        o->SetLocalEuler(euler);
        ExpectNear(o->LocalEuler(), euler, 1e-2f);
    }
}

TEST(Transform, LookAtPointsForwardAndKeepsWorldUp) {
    engine::Scene scene;
    auto* o = scene.CreateObject("O");
    o->SetPosition({1, 0, 1});
    // The last target is almost straight up; its offset of 0.0001 in z still gives a heading by
    // which to level the right axis.
    const glm::vec3 targets[] = {{5, 0, 1}, {1, 0, -7}, {-3, 4, 5}, {1, 10, 1.0001f}};
    for (glm::vec3 target : targets) {
        SCOPED_TRACE(testing::Message() << target.x << "," << target.y << "," << target.z);
        o->LookAt(target);
        ExpectNear(o->Forward(), glm::normalize(target - o->Position()), 1e-3f);
        EXPECT_NEAR(o->Right().y, 0.0f, 1e-3f);  // no roll: right stays level
    }
}

}  // namespace
