#include <algorithm>
#include <cmath>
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
