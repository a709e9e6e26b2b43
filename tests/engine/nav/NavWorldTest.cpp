/*
 * Checks the navigation mesh that NavWorld builds from floors, blockers and obstacles, through its
 * point, path, reachability and sliding queries. Most tests query straight after placing objects,
 * with no Build or Step, so the first query has to get the mesh built itself. Changes made after
 * that are followed by a scene step, or by several where obstacles are carved, before the next
 * query. Expected positions come from the geometry: a box face or floor edge, moved by the agent
 * radius of 0.3.
 */
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "tests/engine/nav/NavTestScene.h"

using namespace navtest;

namespace {

// Distance seen from above; height is left out so that only the position on the floor counts.
float Flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// The result starts as NAN so that a query that writes nothing cannot pass for a real point: near,
// less and greater checks all fail on it. EXPECT is used because gtest's ASSERT macros need a
// function returning void.
glm::vec3 Nearest(engine::NavWorld& world, glm::vec3 p) {
    glm::vec3 out(NAN);
    EXPECT_TRUE(world.NearestPoint(p, &out));
    return out;
}

// A wall across x = 0 from z = -5 to 5 with a centred gap of `gap` units.
void AddWallWithGap(engine::Scene& scene, float gap) {
    // A gap of 1 gives pieces of 4.5, centred at z = -2.75 and 2.75, which leaves z from -0.5 to
    // 0.5 open.
    const float piece = (10.0f - gap) * 0.5f;
    AddBlocker(scene, 0, -5 + piece * 0.5f, {0.2f, 2, piece});
    AddBlocker(scene, 0, 5 - piece * 0.5f, {0.2f, 2, piece});
}

}  // namespace

TEST(NavWorld, BuildsOnlyWithAFloor) {
    engine::Scene scene;
    auto& world = scene.GetSystem<engine::NavWorld>();
    EXPECT_FALSE(world.Build());
    EXPECT_FALSE(world.IsBuilt());
    AddFloor(scene, 0, 0, 10, 10);
    EXPECT_TRUE(world.Build());
    EXPECT_GT(world.PolygonCount(), 0u);
    // 10 / 3.2 is 3.125, which rounds up to 4 tiles a side.
    EXPECT_EQ(world.TileCount(), 16u);  // 10 units in tiles of 3.2 units
}

TEST(NavWorld, KeepsTheAgentRadiusFromFloorEdgesAndBlockers) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    AddBlocker(scene, 3, 0, {2, 1, 2});
    auto& world = scene.GetSystem<engine::NavWorld>();
    // The floor ends at 6, so the mesh ends at 6 - 0.3 = 5.7. Asking at z = -3 keeps the blocker,
    // which spans z from -1 to 1, out of the result.
    EXPECT_NEAR(Nearest(world, {9, 0, -3}).x, 5.7f, 0.02f);
    EXPECT_NEAR(Nearest(world, {-9, 0, -3}).x, -5.7f, 0.02f);
    EXPECT_NEAR(Nearest(world, {0, 0, 9}).z, 5.7f, 0.02f);
    EXPECT_NEAR(Nearest(world, {0, 0, -9}).z, -5.7f, 0.02f);
    // The point is 0.1 inside the blocker's west face at x = 2, so the nearest way out is west, to
    // 2 - 0.3 = 1.7.
    EXPECT_NEAR(Nearest(world, {2.1f, 0, 0}).x, 1.7f, 0.05f);
    EXPECT_NEAR(Nearest(world, {0, 0.3f, 0}).y, 0.0f, 0.02f);  // walkers stand on the floor's top
}

TEST(NavWorld, BlockerTopsAreNeverWalkable) {
    struct Row {
        std::string name;
        float height;
    };
    const std::vector<Row> rows = {{"low step", 0.15f}, {"desk", 0.8f}, {"bed", 0.5f}, {"wall", 3.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene scene;
        AddFloor(scene, 0, 0, 10, 10);
        AddBlocker(scene, 0, 0, {2, row.height, 2});
        auto& world = scene.GetSystem<engine::NavWorld>();
        // The query starts at the height of the box's top, where a walkable top would be the
        // nearest surface and give y = row.height instead of 0.
        const glm::vec3 p = Nearest(world, {0.2f, row.height, 0.1f});
        EXPECT_NEAR(p.y, 0.0f, 0.02f);
        // The larger of the two offsets measures how far out of the square the point is, whichever
        // side it left by. The cut reaches 1 + 0.3 = 1.3, and 0.05 is allowed for rounding.
        EXPECT_GT(std::max(std::abs(p.x), std::abs(p.z)), 1.25f);
    }
}

TEST(NavWorld, BlockerCutsTheFloorBelowItOnlyWithinHeadroom) {
    struct Row {
        std::string name;
        float bottom;  // height of the blocker's underside above the floor
        bool blocks;
    };
    const std::vector<Row> rows = {{"on the floor", 0.0f, true},
                                   {"below head height", 1.0f, true},
                                   {"above head height", 2.2f, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene scene;
        AddFloor(scene, 0, 0, 10, 10);
        engine::SceneObject* sign = AddBlocker(scene, 0, 0, {2, 0.5f, 2});
        // AddBlocker puts the box's centre half its height above the object, so the object's y is
        // the height of the underside.
        sign->SetPosition({0, row.bottom, 0});
        auto& world = scene.GetSystem<engine::NavWorld>();
        // Under a blocking box the nearest floor is about 1.3 away; under one that is high enough
        // it is the point itself, at distance 0. The limit of 1 tells the two apart.
        EXPECT_EQ(Flat(Nearest(world, {0, 0, 0}), {0, 0, 0}) > 1.0f, row.blocks);
    }
}

TEST(NavWorld, AGapOfOneUnitIsPassableAndHalfAUnitIsNot) {
    struct Row {
        float gap;
        bool passable;
    };
    // The radius is taken off both sides of the gap: 1 - 0.6 leaves 0.4 to walk through, while 0.5
    // - 0.6 leaves nothing.
    for (const Row& row : {Row{1.0f, true}, Row{0.5f, false}}) {
        SCOPED_TRACE(row.gap);
        engine::Scene scene;
        AddFloor(scene, 0, 0, 10, 10);
        AddWallWithGap(scene, row.gap);
        auto& world = scene.GetSystem<engine::NavWorld>();
        EXPECT_EQ(world.IsReachable({-3, 0, 3}, {3, 0, -3}), row.passable);
    }
}

TEST(NavWorld, VolumesAreTakenInTheirWorldPlacement) {
    engine::Scene scene;
    engine::SceneObject* hall = scene.CreateObject("Hall");
    hall->SetLocalScale({2, 1, 2});
    hall->SetEuler({0, 45, 0});
    engine::SceneObject* ground = AddFloor(scene, 0, 0, 5, 5);  // 10 x 10 once scaled, turned 45 degrees
    // Passing false makes the child's placement count as local to the hall, so it takes on the
    // hall's scale and turn; the sizes expected below depend on it.
    ground->SetParent(hall, false);
    engine::SceneObject* desk = AddBlocker(scene, 0, 0, {1, 1, 3});
    desk->SetParent(hall, false);  // 2 x 6 once scaled, its long side along the hall's diagonal
    auto& world = scene.GetSystem<engine::NavWorld>();
    // The turned square has its corners on the axes, at 5 * sqrt(2) = 7.07. With the radius taken
    // off its sides the mesh still reaches about 6.65 along x, so 6 is inside.
    EXPECT_LT(Flat(Nearest(world, {6, 0, 0}), {6, 0, 0}), 0.05f);    // inside the turned square's corner
    EXPECT_GT(Flat(Nearest(world, {5, 0, 5}), {5, 0, 5}), 1.0f);     // outside its side
    // (1.5, 1.5) is 2.12 along the desk's long axis, short of its end at 3. (1.5, -1.5) is 2.12
    // across it, past the cut at 1 + 0.3.
    EXPECT_GT(Flat(Nearest(world, {1.5f, 0, 1.5f}), {1.5f, 0, 1.5f}), 0.2f);  // on the turned desk
    EXPECT_LT(Flat(Nearest(world, {1.5f, 0, -1.5f}), {1.5f, 0, -1.5f}), 0.05f);  // beside it
}

TEST(NavWorld, RampsNoSteeperThanTheSlopeLimitJoinStoreys) {
    struct Row {
        std::string name;
        float rise;  // over a 2-unit run
        bool joined;
    };
    // Over a run of 2, a rise of 1 is about 26.6 degrees and a rise of 3 about 56.3, so the two
    // rows lie on either side of the slope limit.
    for (const Row& row : {Row{"gentle ramp", 1.0f, true}, Row{"steep ramp", 3.0f, false}}) {
        SCOPED_TRACE(row.name);
        engine::Scene scene;
        AddFloor(scene, -1, 0, 6, 4);            // ground, x in [-4, 2]
        AddFloor(scene, 6, 0, 4, 4, row.rise);   // platform, x in [4, 8]
        // The slab's length is the hypotenuse, sqrt(5) or sqrt(13) here. Since AddFloor puts the
        // object's origin on the slab's top face, turning it about the midpoint (3, rise / 2)
        // brings its top edges to x = 2 at ground level and x = 4 at the platform.
        engine::SceneObject* ramp = AddFloor(scene, 3, 0, std::sqrt(4.0f + row.rise * row.rise), 4);
        ramp->SetPosition({3, row.rise * 0.5f, 0});
        ramp->SetEuler({0, 0, glm::degrees(std::atan2(row.rise, 2.0f))});
        auto& world = scene.GetSystem<engine::NavWorld>();
        EXPECT_EQ(world.IsReachable({-3, 0, 0}, {7, row.rise, 0}), row.joined);
    }
}

TEST(NavWorld, FindPathGivesTheCornersAroundABlocker) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    AddBlocker(scene, 0, 0, {2, 1, 8});
    auto& world = scene.GetSystem<engine::NavWorld>();
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(world.FindPath({-4, 0, 0}, {4, 0, 0}, &corners));
    ASSERT_GE(corners.size(), 4u);  // start, two corners past one end of the blocker, goal
    EXPECT_LT(glm::distance(corners.front(), glm::vec3(-4, 0, 0)), 0.05f);
    EXPECT_LT(glm::distance(corners.back(), glm::vec3(4, 0, 0)), 0.05f);
    for (const glm::vec3& c : corners) {
        // Distance from the corner to the blocker's outline, which spans x from -1 to 1 and z from
        // -4 to 4. It is 0 for a point inside, so a path cutting through at a corner fails too.
        const float off = glm::length(glm::vec2(std::max(std::abs(c.x) - 1.0f, 0.0f), std::max(std::abs(c.z) - 4.0f, 0.0f)));
        EXPECT_GT(off, 0.25f) << c.x << ", " << c.z;  // the agent radius, less the rounding of the corners
    }
}

TEST(NavWorld, FindPathToAnIslandEndsAtTheNearestReachablePoint) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 10, 10);
    AddFloor(scene, 9, 2, 4, 4);  // x in [7, 11], past a 2-unit gap
    auto& world = scene.GetSystem<engine::NavWorld>();
    std::vector<glm::vec3> corners;
    // A false result still fills the corners, with the path as far as it can go. The floor ends at
    // x = 5, so the last corner is expected at 5 - 0.3 = 4.7, level with the goal at z = 2.
    EXPECT_FALSE(world.FindPath({-3, 0, 0}, {9, 0, 2}, &corners));
    ASSERT_FALSE(corners.empty());
    EXPECT_LT(glm::distance(corners.back(), glm::vec3(4.7f, 0, 2)), 0.05f);
    EXPECT_FALSE(world.IsReachable({-3, 0, 0}, {9, 0, 2}));
}

TEST(NavWorld, ABlockerSwitchedOnAfterTheBuildCutsTheMeshAtTheNextStep) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 10, 10);
    engine::SceneObject* wall = AddBlocker(scene, 0, 0, {0.2f, 2, 10});
    wall->SetActive(false);
    auto& world = scene.GetSystem<engine::NavWorld>();
    // This first query builds the mesh while the wall is inactive, so what follows tests changes
    // to an existing mesh and not a first build.
    EXPECT_TRUE(world.IsReachable({-3, 0, 0}, {3, 0, 0}));
    wall->SetActive(true);
    scene.Step(kFrame);
    EXPECT_FALSE(world.IsReachable({-3, 0, 0}, {3, 0, 0}));
    wall->SetPosition({4.5f, 0, 0});  // moved into the far edge: the room is whole again
    scene.Step(kFrame);
    EXPECT_TRUE(world.IsReachable({-3, 0, 0}, {3, 0, 0}));
}

TEST(NavWorld, AFloorAddedBeyondTheBuiltAreaExtendsTheMesh) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 10, 10);
    auto& world = scene.GetSystem<engine::NavWorld>();
    ASSERT_TRUE(world.Build());
    // The new floor spans x from 5 to 15 and meets the old one edge to edge at x = 5, so the goal
    // at 13 needs both new tiles and a join across the seam.
    AddFloor(scene, 10, 0, 10, 10);
    scene.Step(kFrame);
    EXPECT_TRUE(world.IsReachable({-3, 0, 0}, {13, 0, 0}));
}

TEST(NavWorld, ALargerAgentRadiusKeepsWalkersFurtherFromWalls) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 12, 12);
    auto& world = scene.GetSystem<engine::NavWorld>();
    // The settings are copied, changed and handed back, which keeps the other values as they were.
    // With a radius of 0.6 the mesh ends at 6 - 0.6 = 5.4.
    engine::NavSettings settings = world.Settings();
    settings.agentRadius = 0.6f;
    world.SetSettings(settings);
    EXPECT_NEAR(Nearest(world, {9, 0, 0}).x, 5.4f, 0.02f);
}

TEST(NavWorld, ObstaclesAreCarvedOverAFewFramesAndFollowTheirObject) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 30, 30);
    std::vector<engine::SceneObject*> posts;
    for (int i = 0; i < 40; ++i) {
        posts.push_back(scene.CreateObject("Post"));
        posts.back()->SetPosition({-12.0f + (i % 8) * 3.0f, 0, -12.0f + (i / 8) * 5.0f});
        posts.back()->AddComponent<engine::NavObstacle>();
    }
    auto& world = scene.GetSystem<engine::NavWorld>();
    scene.Step(kFrame);
    EXPECT_FALSE(world.IsCarvingDone());  // 40 posts over about 40 tiles, 3 tiles a frame
    // At 3 tiles a frame, about 40 tiles need some 14 frames, well within the 120 frames of 2 s.
    StepUntil(scene, [&] { return world.IsCarvingDone(); }, 2.0);
    EXPECT_TRUE(world.IsCarvingDone());
    const glm::vec3 first = posts[0]->Position();
    EXPECT_TRUE(posts[0]->GetComponent<engine::NavObstacle>()->IsCarved());
    EXPECT_GT(Flat(Nearest(world, first), first), 0.5f);  // a 0.3 post, grown by the 0.3 agent radius

    // The post moves from z = -12 to -10, still 3 units short of the next row at -7, so no other
    // post affects the checks at either spot. Until its new place is carved it must not report
    // itself as carved; afterwards the old spot must be walkable again.
    posts[0]->SetPosition(first + glm::vec3(0, 0, 2));
    scene.Step(kFrame);
    EXPECT_FALSE(posts[0]->GetComponent<engine::NavObstacle>()->IsCarved());
    StepUntil(scene, [&] { return world.IsCarvingDone(); }, 2.0);
    EXPECT_LT(Flat(Nearest(world, first), first), 0.05f);
    EXPECT_GT(Flat(Nearest(world, posts[0]->Position()), posts[0]->Position()), 0.5f);
}

TEST(NavWorld, MoveAlongSurfaceSlidesAlongAWallKeepingTheSidewaysPart) {
    struct Row {
        std::string name;
        glm::vec3 direction;
    };
    const std::vector<Row> rows = {{"into the wall and forward", {1, 0, 1}}, {"into the wall and back", {1, 0, -1}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene scene;
        AddFloor(scene, 0, 0, 10, 10);
        AddBlocker(scene, 2.1f, 0, {0.2f, 2, 10});  // walkers stop at x = 1.7
        auto& world = scene.GetSystem<engine::NavWorld>();
        const glm::vec3 step = glm::normalize(row.direction) * 0.1f;
        glm::vec3 at(1, 0, 0);
        float furthest = 0.0f;
        for (int i = 0; i < 40; ++i) {
            // Each result is the start of the next step, so any loss would add up. The 0.07 steps
            // in x use up the 0.7 to the wall in about 10 rounds, and the other 30 press against
            // it while z should go on to 2.83.
            at = world.MoveAlongSurface(at, at + step);
            // The largest x of the whole walk is kept, so a step that went past the wall and came
            // back would still show.
            furthest = std::max(furthest, at.x);
        }
        EXPECT_LE(furthest, 1.71f);
        EXPECT_NEAR(at.x, 1.7f, 0.02f);
        EXPECT_NEAR(at.z, 40 * step.z, 0.02f);  // nothing of the movement along the wall is lost
        EXPECT_NEAR(at.y, 0.0f, 0.02f);
    }
}

TEST(NavWorld, MoveAlongSurfaceNeverCrossesAWallHoweverLongTheStep) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 10, 10);
    AddBlocker(scene, 2.1f, 0, {0.2f, 2, 10});
    auto& world = scene.GetSystem<engine::NavWorld>();
    // The targets lie just behind the wall, further behind it, and off the floor altogether. The
    // wall spans the whole floor, so there is no way round and x must stay at 2 - 0.3 = 1.7 or
    // less.
    for (const glm::vec3& to : {glm::vec3(2.5f, 0, 0), glm::vec3(4, 0, 1), glm::vec3(9, 0, -3), glm::vec3(20, 0, 0)}) {
        SCOPED_TRACE(to.x);
        EXPECT_LE(world.MoveAlongSurface({1, 0, 0}, to).x, 1.71f);
    }
}

TEST(NavWorld, MoveAlongSurfaceFromOffTheMeshStartsAtTheNearestMeshPoint) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 10, 10);
    auto& world = scene.GetSystem<engine::NavWorld>();
    // The start is 2 units off the floor and is first brought to the mesh edge at z = 4.7. The
    // half unit in x is then walked along that edge, while the target's z stays out of reach.
    const glm::vec3 end = world.MoveAlongSurface({1, 0, 7}, {1.5f, 0, 7});
    EXPECT_NEAR(end.x, 1.5f, 0.02f);
    EXPECT_NEAR(end.z, 4.7f, 0.02f);
}

TEST(NavWorld, MoveAlongSurfaceWithoutAMeshStaysPut) {
    engine::Scene scene;
    auto& world = scene.GetSystem<engine::NavWorld>();
    // With no floor there is nothing to build, and the start comes back exactly, not the target.
    EXPECT_EQ(world.MoveAlongSurface({1, 0, 0}, {2, 0, 0}), glm::vec3(1, 0, 0));
}

TEST(NavWorld, AnEmptyFloorBoxIsReportedWithItsPath) {
    engine::ScopedLogCapture log;
    engine::Scene scene;
    AddFloor(scene, 0, 0, 10, 10);
    // A width of 0 makes the box empty. It gets its own name because AddFloor calls each object
    // \"Floor\", and the warning has to point at this one.
    engine::SceneObject* flat = AddFloor(scene, 20, 0, 0, 10);
    flat->SetName("Flat");
    scene.GetSystem<engine::NavWorld>().Build();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Flat' NavFloor has an empty or invalid box"));
}
