#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/engine/nav/NavTestScene.h"

using namespace navtest;

namespace {

// A 16 x 16 room between two 17 x 16 halls, joined by 3-unit doors at z = 0.
void BuildRoomBetweenTwoDoors(engine::Scene& scene) {
    AddFloor(scene, 0, 0, 50, 16);
    for (float x : {-8.0f, 8.0f}) {
        AddBlocker(scene, x, -4.75f, {0.4f, 2.5f, 6.5f});
        AddBlocker(scene, x, 4.75f, {0.4f, 2.5f, 6.5f});
    }
}

// 100 spots 1.5 apart filling one hall (a visitor fits between any two), column
// 0 by the door; `side` -1 west, +1 east.
glm::vec3 HallSpot(int i, float side) {
    return {side * (9.75f + 1.5f * static_cast<float>(i % 10)), 0.0f, -6.75f + 1.5f * static_cast<float>(i / 10)};
}

// Who starts by one door walks to the far end of the other hall, as visitors
// heading for spread-out stations would, so that nobody who arrives early
// stands in the way of those behind.
int MirroredSpot(int i) { return (9 - i % 10) + (i / 10) * 10; }

}  // namespace

TEST(NavCrowd, TwoHundredVisitorsCrossingARoomBothWaysAllArrive) {
    engine::Scene scene;
    BuildRoomBetweenTwoDoors(scene);
    std::vector<engine::NavAgent*> walkers;
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 100; ++i) walkers.push_back(AddWalker(scene, HallSpot(i, side)));
    scene.Step(kFrame);
    for (size_t i = 0; i < walkers.size(); ++i) {
        const float side = i < 100 ? 1.0f : -1.0f;  // everyone to the mirrored spot in the other hall
        ASSERT_TRUE(walkers[i]->SetDestination(HallSpot(MirroredSpot(static_cast<int>(i % 100)), side)));
    }
    const double limit = 120.0;  // the longest walk is 34 units, 23 s at visitor speed
    const double took = StepUntil(scene, [&] {
        return std::all_of(walkers.begin(), walkers.end(), [](engine::NavAgent* w) { return w->HasArrived(); });
    }, limit);
    const auto arrived = std::count_if(walkers.begin(), walkers.end(), [](engine::NavAgent* w) { return w->HasArrived(); });
    EXPECT_EQ(arrived, 200) << "after " << took << " s";
    EXPECT_LT(took, limit);
    for (engine::NavAgent* w : walkers) {
        const glm::vec3 p = w->Object().Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
    RecordProperty("gameSecondsToArrive", std::to_string(took));
}

TEST(NavCrowd, GrowsForLateComersWithoutLosingAnyoneOnTheWay) {
    engine::Scene scene;
    AddFloor(scene, 0, 0, 30, 30);
    engine::NavAgent* first = AddWalker(scene, {-12, 0, -12});
    scene.Step(kFrame);
    first->SetDestination({12, 0, 12});
    StepUntil(scene, [] { return false; }, 1.0);
    std::vector<engine::NavAgent*> later;
    for (int i = 0; i < 150; ++i)  // more than the first crowd holds
        later.push_back(AddWalker(scene, {-10.0f + (i % 15) * 1.2f, 0, -6.0f + (i / 15) * 1.2f}));
    scene.Step(kFrame);
    EXPECT_TRUE(std::all_of(later.begin(), later.end(), [](engine::NavAgent* w) { return w->IsOnMesh(); }));
    EXPECT_TRUE(first->IsOnMesh());
    EXPECT_TRUE(first->HasDestination());
    StepUntil(scene, [&] { return first->HasArrived(); }, 60.0);
    EXPECT_TRUE(first->HasArrived());
}

// Two visitors meeting head-on in a doorway, one leaving and one arriving, must
// get past each other: the crowd must not hold them nose to nose.
TEST(NavCrowd, HeadOnPairsPassEachOtherInDoorsAndHalls) {
    struct Case {
        const char* name;
        float door;     // gap in a wall across the way, units; 0 for an open hall
        float offset;   // sideways offset of the two walkers' lines, units
    };
    const Case cases[] = {
        {"open hall, same line", 0.0f, 0.0f},
        {"open hall, lines 0.1 apart", 0.0f, 0.1f},
        {"4-unit gap, same line", 4.0f, 0.0f},
        {"3-unit gap, same line", 3.0f, 0.0f},
        {"2-unit door, same line", 2.0f, 0.0f},
        {"2-unit door, lines 0.05 apart", 2.0f, 0.05f},
        {"1.6-unit door, same line", 1.6f, 0.0f},
        {"1.4-unit door, same line", 1.4f, 0.0f},
        {"2-unit door, short walks", 2.0f, 0.0f},
        {"2-unit door, nose to nose", 2.0f, 0.0f},
        {"open hall, nose to nose", 0.0f, 0.0f},
        {"3-unit gap, nose to nose", 3.0f, 0.0f},
        {"1.6-unit corridor, same line", 1.6f, 0.0f},
        {"1.8-unit corridor, same line", 1.8f, 0.0f},
        {"2-unit corridor, same line", 2.0f, 0.0f},
        {"2-unit corridor, nose to nose", 2.0f, 0.0f},
        {"1.5-unit corridor, same line", 1.5f, 0.0f},
        {"1.4-unit corridor, same line", 1.4f, 0.0f},
        {"1.5-unit corridor, nose to nose", 1.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene scene;
        AddFloor(scene, 0, 0, 20, 20);
        if (c.door > 0.0f) {
            const float half = c.door * 0.5f;
            const float length = std::string(c.name).find("corridor") != std::string::npos ? 6.0f : 0.3f;
            AddBlocker(scene, -(half + 5.0f), 0.0f, {10.0f, 2.5f, length});
            AddBlocker(scene, half + 5.0f, 0.0f, {10.0f, 2.5f, length});
        }
        const float reach = std::string(c.name).find("short") != std::string::npos ? 1.0f : 6.0f;
        const float start = std::string(c.name).find("nose") != std::string::npos ? 0.31f : reach;
        engine::NavAgent* north = AddWalker(scene, {c.offset, 0, start});
        engine::NavAgent* south = AddWalker(scene, {0, 0, -start});
        scene.Step(kFrame);
        ASSERT_TRUE(north->SetDestination({c.offset, 0, -reach}));
        ASSERT_TRUE(south->SetDestination({0, 0, reach}));
        const double took = StepUntil(scene, [&] { return north->HasArrived() && south->HasArrived(); }, 60.0);
        EXPECT_TRUE(north->HasArrived()) << "north walker at z " << north->Object().Position().z;
        EXPECT_TRUE(south->HasArrived()) << "south walker at z " << south->Object().Position().z;
        EXPECT_LT(took, 20.0);  // 12 units at 1.5 units/s is 8 s
    }
}

// Two walkers pressing into each other (each heading for the other's spot) stand
// in a jam; sent on past each other at any moment of its remedy, they must get by:
// the remedy must not leave them walking straight into each other for good.
TEST(NavCrowd, WalkersJammedNoseToNoseGetPastEachOtherOnceSentOn) {
    for (int frames = 84; frames <= 96; ++frames) {
        SCOPED_TRACE(frames);
        engine::Scene scene;
        AddFloor(scene, 0, 0, 20, 20);
        engine::NavAgent* north = AddWalker(scene, {0.0f, 0.0f, 0.3f});
        engine::NavAgent* south = AddWalker(scene, {0.0f, 0.0f, -0.3f});
        scene.Step(kFrame);
        ASSERT_TRUE(north->SetDestination({0.0f, 0.0f, -0.3f}));
        ASSERT_TRUE(south->SetDestination({0.0f, 0.0f, 0.3f}));
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
        ASSERT_TRUE(north->SetDestination({0.0f, 0.0f, -6.0f}));
        ASSERT_TRUE(south->SetDestination({0.0f, 0.0f, 6.0f}));
        StepUntil(scene, [&] { return north->HasArrived() && south->HasArrived(); }, 30.0);
        EXPECT_TRUE(north->HasArrived()) << "north walker at " << north->Object().Position().x << ", "
                                         << north->Object().Position().z;
        EXPECT_TRUE(south->HasArrived()) << "south walker at " << south->Object().Position().x << ", "
                                         << south->Object().Position().z;
    }
}
