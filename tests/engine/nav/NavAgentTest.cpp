/*
 * Runs engine::NavAgent walkers through small scenes on simulated time and checks where they end
 * up, which way they take and what state they report. Each test or table row builds its own scene
 * with the navtest helpers, steps one frame so that the navigation side has seen the objects, and
 * only then hands out destinations. StepUntil advances frames of 1/60 s until its condition holds
 * or its game-time limit runs out. It doesn't fail on a timeout, so a walker that got stuck shows
 * up only in the expectations after the wait. A condition that just returns false is used to let a
 * fixed stretch of game time pass.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "tests/engine/nav/NavTestScene.h"

using namespace navtest;

namespace {

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Distance on the ground plane: y is dropped, so a small height difference between mesh and floor
// doesn't count.
float Flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

}  // namespace

TEST(NavAgent, WalksAroundABlockingBoxToItsTarget) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    AddBlocker(scene, 0, 0, {4, 1, 4});
    engine::NavAgent* agent = AddWalker(scene, {-5, 0, 0});
    scene.Step(kFrame);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    bool enteredBox = false;
    StepUntil(scene, [&] {
        const glm::vec3 p = agent->Object().Position();
        // Latched with |=, so one frame inside the box is enough to fail. StepUntil evaluates the
        // condition before the first frame and again after each one, so no position is skipped.
        // The limit 2.0 is half the box's 4-unit side.
        enteredBox |= std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f;
        return agent->HasArrived();
    }, 30.0);
    EXPECT_TRUE(agent->HasArrived());
    EXPECT_FALSE(enteredBox);
    EXPECT_LT(glm::distance(agent->Object().Position(), glm::vec3(5, 0, 0)), 0.1f);
}

TEST(NavAgent, RemainingDistanceFollowsTheWayAroundAndShrinksToZero) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    AddBlocker(scene, 0, 0, {4, 1, 4});
    engine::NavAgent* agent = AddWalker(scene, {-5, 0, 0});
    scene.Step(kFrame);
    agent->SetDestination({5, 0, 0});
    // The path need not exist as soon as the destination is set, so the distance is read only once
    // HasPath reports one.
    StepUntil(scene, [&] { return agent->HasPath(); }, 1.0);
    const float atStart = agent->RemainingDistance();
    // Passing the corners at the walker's 0.3 margin, (-2.3, 2.3) and (2.3, 2.3), gives about 3.55
    // + 4.6 + 3.55 = 11.7, well inside both bounds.
    EXPECT_GT(atStart, 10.5f);  // the straight line is 10, the way round the box longer
    EXPECT_LT(atStart, 13.0f);
    StepUntil(scene, [&] { return false; }, 2.0);
    EXPECT_NEAR(agent->RemainingDistance(), atStart - 3.0f, 0.3f);  // two seconds at 1.5 units/s
    StepUntil(scene, [&] { return agent->HasArrived(); }, 30.0);
    EXPECT_LE(agent->RemainingDistance(), 0.05f);
    // Arrival must also drop the path, not just bring the distance down to zero.
    EXPECT_FALSE(agent->HasPath());
}

TEST(NavAgent, ObstacleSwitchedOnInItsPathMakesItGoAroundAndStillArrive) {
    struct Row {
        std::string name;
        bool obstacle;
        engine::NavObstacleShape shape;
        float minSideways;  // least sideways swerve expected, units
        float maxSideways;
    };
    // The least swerve is the obstacle's half width plus the walker's 0.3, with a little slack:
    // 1.0 + 0.3 = 1.3 for the cylinder against 1.2, and 2.5 / 2 + 0.3 = 1.55 for the box against
    // 1.5. The floor reaches only z = 3 on either side, which gives the upper limit.
    const std::vector<Row> rows = {
        {"no obstacle", false, engine::NavObstacleShape::Cylinder, 0.0f, 0.2f},
        {"cylinder", true, engine::NavObstacleShape::Cylinder, 1.2f, 3.0f},
        {"box", true, engine::NavObstacleShape::Box, 1.5f, 3.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene scene;
        AddFloor(scene, 0, 0, 14, 6);
        engine::SceneObject* post = scene.CreateObject("Post");
        auto* obstacle = post->AddComponent<engine::NavObstacle>();
        obstacle->shape = row.shape;
        obstacle->radius = 1.0f;
        obstacle->size = {1.0f, 1.8f, 2.5f};
        // Off before the first step, so the walker sets out across an open floor and has to change
        // its way later.
        obstacle->SetEnabled(false);
        engine::NavAgent* agent = AddWalker(scene, {-6, 0, 0});
        scene.Step(kFrame);
        agent->SetDestination({6, 0, 0});
        // One second at 1.5 units/s brings the walker to about x = -4.5, under way but still well
        // short of the obstacle at x = 0.
        StepUntil(scene, [] { return false; }, 1.0);
        obstacle->SetEnabled(row.obstacle);
        float sideways = 0.0f, closest = 1e9f;
        StepUntil(scene, [&] {
            const glm::vec3 p = agent->Object().Position();
            sideways = std::max(sideways, std::abs(p.z));
            // Only frames within 0.5 of the obstacle's centre line count; the others offer 1e9 and
            // leave the minimum alone. The window fits the limit of 1.2 below: a circle of 1.3
            // around the cylinder is still sqrt(1.69 - 0.25) = 1.2 wide at x = 0.5.
            closest = std::min(closest, std::abs(p.x) < 0.5f ? std::abs(p.z) : 1e9f);
            return agent->HasArrived();
        }, 30.0);
        EXPECT_TRUE(agent->HasArrived());
        EXPECT_GE(sideways, row.minSideways);
        EXPECT_LE(sideways, row.maxSideways);
        if (row.obstacle) {
            EXPECT_GT(closest, 1.2f);  // never through the obstacle's own outline
        }
    }
}

TEST(NavAgent, DestinationOffTheMeshOrUnreachableEndsAtTheNearestReachablePoint) {
    struct Row {
        std::string name;
        glm::vec3 target;
        glm::vec3 expectedEnd;
    };
    // The main floor spans x, z in [-6, 6]; walkers keep 0.3 from its edges.
    const std::vector<Row> rows = {
        {"beyond the floor's edge", {20, 0, 0}, {5.7f, 0, 0}},
        {"below the floor", {0, -3, 3}, {0, 0, 3}},
        {"on top of a desk", {3.5f, 0.8f, -3}, {4.3f, 0, -3}},
        {"on a floor nobody can walk to", {10.5f, 0, 3}, {5.7f, 0, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::ScopedLogCapture log;
        engine::Scene scene;
        AddFloor(scene, 0, 0, 12, 12);
        AddFloor(scene, 10.5f, 0, 3, 12);  // an island past a 3-unit gap
        AddBlocker(scene, 3, -3, {2, 0.8f, 4});
        engine::NavAgent* agent = AddWalker(scene, {-5, 0, 3});
        scene.Step(kFrame);
        // A target that can't be reached is still accepted; the walker goes as near as it can and
        // reports arrival there.
        EXPECT_TRUE(agent->SetDestination(row.target));
        StepUntil(scene, [&] { return agent->HasArrived(); }, 30.0);
        const glm::vec3 end = agent->Object().Position();
        EXPECT_TRUE(agent->HasArrived());
        EXPECT_TRUE(IsFinite(end) && IsFinite(agent->Velocity()));
        EXPECT_LT(glm::distance(end, row.expectedEnd), 0.15f) << end.x << ", " << end.y << ", " << end.z;
        // An unreachable target is an ordinary case and must not log anything.
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(NavAgent, TimeScaleZeroFreezesItUntilTimeRunsAgain) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    engine::NavAgent* agent = AddWalker(scene, {-5, 0, 0});
    scene.Step(kFrame);
    agent->SetDestination({5, 0, 0});
    StepUntil(scene, [] { return false; }, 1.0);
    scene.Time().timeScale = 0.0f;
    const glm::vec3 frozenAt = agent->Object().Position();
    // StepUntil counts the frame time it passes in, not scaled game time, so this wait ends even
    // while the clock stands still.
    StepUntil(scene, [] { return false; }, 2.0);
    // Exact equality on purpose: a frozen walker may not drift at all.
    EXPECT_EQ(agent->Object().Position(), frozenAt);
    scene.Time().timeScale = 1.0f;
    StepUntil(scene, [&] { return agent->HasArrived(); }, 30.0);
    EXPECT_TRUE(agent->HasArrived());
}

TEST(NavAgent, WalksAtItsSpeedAndTakesANewSpeedAtOnce) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 40, 6);
    engine::NavAgent* agent = AddWalker(scene, {-19, 0, 0});
    scene.Step(kFrame);
    // The walk is 38 units long and the test covers less than 8 of them, so slowing down near the
    // goal can't affect the measured speeds.
    agent->SetDestination({19, 0, 0});
    StepUntil(scene, [] { return false; }, 3.0);
    EXPECT_NEAR(glm::length(agent->Velocity()), 1.5f, 0.05f);
    agent->SetSpeed(3.0f);
    StepUntil(scene, [] { return false; }, 1.0);
    EXPECT_NEAR(glm::length(agent->Velocity()), 3.0f, 0.05f);
}

TEST(NavAgent, TurnsToFaceWhereItWalks) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    engine::NavAgent* agent = AddWalker(scene, {0, 0, 0});
    scene.Step(kFrame);
    agent->SetDestination({5, 0, 0});
    StepUntil(scene, [] { return false; }, 1.0);
    // A dot product above 0.99 means facing within about 8 degrees of the walking direction.
    EXPECT_GT(glm::dot(agent->Object().Forward(), glm::vec3(1, 0, 0)), 0.99f);
    agent->SetDestination({-5, 0, 0});
    StepUntil(scene, [] { return false; }, 1.5);
    EXPECT_GT(glm::dot(agent->Object().Forward(), glm::vec3(-1, 0, 0)), 0.99f);
}

TEST(NavAgent, StoppedHoldsItWhereItIsAndReleasedGoesOn) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    engine::NavAgent* agent = AddWalker(scene, {-5, 0, 0});
    scene.Step(kFrame);
    agent->SetDestination({5, 0, 0});
    StepUntil(scene, [] { return false; }, 1.0);
    agent->SetStopped(true);
    // Time to come to rest before the held position is taken.
    StepUntil(scene, [] { return false; }, 1.0);
    const glm::vec3 heldAt = agent->Object().Position();
    StepUntil(scene, [] { return false; }, 2.0);
    EXPECT_LT(glm::distance(agent->Object().Position(), heldAt), 0.01f);
    EXPECT_TRUE(agent->IsStopped());
    // Stopping is a pause: the destination stays, and the walker must finish the walk below
    // without being given it again.
    EXPECT_TRUE(agent->HasDestination());
    agent->SetStopped(false);
    StepUntil(scene, [&] { return agent->HasArrived(); }, 30.0);
    EXPECT_TRUE(agent->HasArrived());
}

TEST(NavAgent, SwitchedOffItLeavesTheCrowdAndForgetsItsDestination) {
    struct Row {
        std::string name;
        bool byObject;  // deactivating the object rather than disabling the component
    };
    for (const Row& row : {Row{"component disabled", false}, Row{"object deactivated", true}}) {
        SCOPED_TRACE(row.name);
        engine::Scene scene;
        AddFloor(scene, 0, 0, 12, 12);
        engine::NavAgent* agent = AddWalker(scene, {-5, 0, 0});
        // Both ways of switching off must behave alike, so each row runs the same steps through
        // this lambda.
        auto switchOn = [&](bool on) { row.byObject ? agent->Object().SetActive(on) : agent->SetEnabled(on); };
        scene.Step(kFrame);
        agent->SetDestination({5, 0, 0});
        StepUntil(scene, [] { return false; }, 1.0);
        switchOn(false);
        const glm::vec3 leftAt = agent->Object().Position();
        StepUntil(scene, [] { return false; }, 2.0);
        EXPECT_FALSE(agent->IsOnMesh());
        EXPECT_FALSE(agent->HasDestination());
        // Off the mesh a destination is refused, not stored for later.
        EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
        EXPECT_EQ(agent->Object().Position(), leftAt);

        switchOn(true);
        StepUntil(scene, [] { return false; }, 1.0);
        EXPECT_TRUE(agent->IsOnMesh());
        // Back on, it must rejoin where it stood and, having lost its destination, stay there.
        EXPECT_LT(glm::distance(agent->Object().Position(), leftAt), 0.01f);
    }
}

TEST(NavAgent, StandingVisitorIsWalkedAroundAndWalksOnWithoutAJump) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 4);
    engine::NavAgent* stander = AddWalker(scene, {-5, 0, 0});
    // Agent and obstacle share one object and take turns: whichever is on gets switched off before
    // the other is switched on, here and on the way back, so the walker is never an obstacle to
    // itself.
    auto* standing = stander->Object().AddComponent<engine::NavObstacle>();
    standing->SetEnabled(false);
    scene.Step(kFrame);
    stander->SetDestination({0, 0, 0});
    StepUntil(scene, [&] { return stander->HasArrived(); }, 10.0);
    stander->SetEnabled(false);
    standing->SetEnabled(true);
    const glm::vec3 standsAt = stander->Object().Position();

    engine::NavAgent* passer = AddWalker(scene, {-5, 0, 0});
    scene.Step(kFrame);
    passer->SetDestination({5, 0, 0});
    float closest = 1e9f;
    StepUntil(scene, [&] {
        closest = std::min(closest, Flat(passer->Object().Position(), standsAt));
        return passer->HasArrived();
    }, 30.0);
    EXPECT_TRUE(passer->HasArrived());
    EXPECT_GT(closest, 0.55f);  // both radii, less rounding of the carved outline

    standing->SetEnabled(false);
    stander->SetEnabled(true);
    stander->SetDestination({-5, 0, 1});
    glm::vec3 last = stander->Object().Position();
    float longestStep = 0.0f;
    StepUntil(scene, [&] {
        longestStep = std::max(longestStep, glm::distance(stander->Object().Position(), last));
        last = stander->Object().Position();
        return stander->HasArrived();
    }, 30.0);
    EXPECT_TRUE(stander->HasArrived());
    // A normal frame covers 1.5 / 60 = 0.025 units; half as much again, 0.0375, is allowed, so a
    // snap out of the closing hole would show.
    EXPECT_LT(longestStep, 1.5f * 1.5f * static_cast<float>(kFrame));
}

TEST(NavAgent, DestinationNextToAStandingVisitorEndsAtTheEdgeOfItsHole) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    engine::SceneObject* standing = scene.CreateObject("Standing");
    standing->SetPosition({2, 0, 0});
    engine::NavAgent* agent = AddWalker(scene, {-5, 0, 0});
    scene.Step(kFrame);
    // This spot is 0.3 from the later obstacle's centre, inside the 0.6 that both radii keep
    // clear, so the walker should end near x = 1.4 instead.
    agent->SetDestination({1.7f, 0, 0});
    StepUntil(scene, [] { return false; }, 1.0);
    standing->AddComponent<engine::NavObstacle>();  // stops right by the spot the walker heads for
    StepUntil(scene, [&] { return agent->HasArrived(); }, 30.0);
    EXPECT_TRUE(agent->HasArrived());
    EXPECT_NEAR(Flat(agent->Object().Position(), {2, 0, 0}), 0.6f, 0.1f);  // both radii apart
}

TEST(NavAgent, ReAimingEveryHalfSecondFollowsAMovingTarget) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    engine::NavAgent* agent = AddWalker(scene, {-5, 0, 0});
    agent->stoppingDistance = 0.5f;
    scene.Step(kFrame);
    glm::vec3 target(4, 0, -4);
    // Starts above the half-second interval so that the first frame already aims.
    double sinceAim = 1.0;
    double t = 0.0;
    while (t < 20.0) {
        if (t < 16.0) target.z = -4.0f + 0.5f * static_cast<float>(t);  // walks to z = 4, then waits
        if ((sinceAim += kFrame) >= 0.5) {
            agent->SetDestination(target);
            sinceAim = 0.0;
        }
        scene.Step(kFrame);
        t += kFrame;
    }
    EXPECT_TRUE(agent->HasArrived());
    EXPECT_LT(Flat(agent->Object().Position(), glm::vec3(4, 0, 4)), 0.6f);
}

TEST(NavAgent, MovedByCodeItCarriesOnFromTheNewPlace) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    engine::NavAgent* agent = AddWalker(scene, {-5, 0, 0});
    scene.Step(kFrame);
    agent->SetDestination({5, 0, 0});
    StepUntil(scene, [] { return false; }, 1.0);
    agent->Object().SetPosition({0, 0, 4});
    scene.Step(kFrame);
    EXPECT_LT(Flat(agent->Object().Position(), glm::vec3(0, 0, 4)), 0.1f);
    // No new destination is given: the old one must survive the move.
    StepUntil(scene, [&] { return agent->HasArrived(); }, 30.0);
    EXPECT_TRUE(agent->HasArrived());
}

TEST(NavAgent, ObjectDestroyedMidWalkLeavesTheCrowd) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    engine::NavAgent* agent = AddWalker(scene, {-5, 0, 0});
    engine::NavAgent* other = AddWalker(scene, {-5, 0, 2});
    scene.Step(kFrame);
    agent->SetDestination({5, 0, 0});
    other->SetDestination({5, 0, 2});
    StepUntil(scene, [] { return false; }, 1.0);
    // From here on the agent pointer must not be used; only the other walker is followed.
    scene.Destroy(&agent->Object());
    StepUntil(scene, [&] { return other->HasArrived(); }, 30.0);
    EXPECT_TRUE(other->HasArrived());
    EXPECT_EQ(scene.GetSystem<engine::NavWorld>().AgentCount(), 1u);
}

TEST(NavAgent, SceneWithoutFloorRefusesDestinations) {
    engine::ScopedLogCapture log;
    engine::Scene scene;
    engine::NavAgent* agent = AddWalker(scene, {0, 0, 0});
    scene.Step(kFrame);
    // Unlike a target off the mesh, which is accepted, a walker that is itself off the mesh is
    // refused.
    EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
    EXPECT_FALSE(agent->IsOnMesh());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no usable NavFloor"));
}

// A walker cut off for a moment (someone standing in the only doorway) stops at
// the nearest point it can reach; once the doorway clears it walks on to its goal.
TEST(NavAgent, CutOffFromItsGoalItWalksOnOnceTheWayOpens) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 14, 8);
    AddBlocker(scene, 0, 2.5f, {0.4f, 2, 3});   // a wall across the floor with a doorway at z = 0
    AddBlocker(scene, 0, -2.5f, {0.4f, 2, 3});
    engine::SceneObject* doorman = scene.CreateObject("Doorman");
    auto* obstacle = doorman->AddComponent<engine::NavObstacle>();
    obstacle->shape = engine::NavObstacleShape::Box;
    // The doorway is 2 units wide, from z = -1 to 1, so a depth of 2.4 overlaps the wall by 0.2 on
    // each side and leaves no gap.
    obstacle->size = {1.0f, 1.8f, 2.4f};
    engine::NavAgent* agent = AddWalker(scene, {-5, 0, 0});
    scene.Step(kFrame);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    StepUntil(scene, [&] { return agent->HasArrived(); }, 20.0);
    ASSERT_TRUE(agent->HasArrived());
    EXPECT_LT(agent->Object().Position().x, -0.3f) << "stopped on its own side of the doorway";

    obstacle->SetEnabled(false);
    // HasArrived may still be true from the stop at the doorway, so the distance is checked as
    // well; otherwise the wait could end before a single frame is stepped.
    StepUntil(scene, [&] { return Flat(agent->Object().Position(), {5, 0, 0}) < 0.1f && agent->HasArrived(); }, 20.0);
    EXPECT_LT(Flat(agent->Object().Position(), {5, 0, 0}), 0.1f);
    EXPECT_TRUE(agent->HasArrived());
}
