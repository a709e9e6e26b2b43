// Cost of one fixed step of trigger detection and dispatch: walking bodies and
// station triggers spread over a floor, at the density of a busy complex.

#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Volume.h"

namespace {

// Walker velocities have this length on a flat floor, so a body covers 1.4 m in a second of fixed
// steps.
constexpr float kWalkSpeed = 1.4f;      // metres per second
constexpr float kSidePer500 = 120.0f;   // floor side for 500 bodies; scaled to keep the density

// Counts the events its object receives, so dispatch reaches a real override.
class EventCounter final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "EventCounter";
    // Borrowed pointer to the floor's tally. The handlers write through it with no null check, so
    // it must be set before the first step.
    int64_t* count = nullptr;
    void OnTriggerEnter(const engine::TriggerEvent&) override { ++*count; }
    void OnTriggerStay(const engine::TriggerEvent&) override { ++*count; }
    void OnTriggerExit(const engine::TriggerEvent&) override { ++*count; }
};

// Walks straight and turns back at the floor's edge.
class Walker final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Walker";
    glm::vec3 velocity{0.0f};
    float halfSide = 0.0f;
    void OnFixedStep() override { Walk(Time().fixedDeltaTime); }
    void Walk(float dt) {
        glm::vec3 p = Object().Position() + velocity * dt;
        // The step that crosses the edge is kept and only the velocity turns, so a walker can
        // stand outside for one step. With equal steps the next one takes it back to about where
        // it was. The axes turn separately, so crossing a corner reverses both.
        if (std::abs(p.x) > halfSide) velocity.x = -velocity.x;
        if (std::abs(p.z) > halfSide) velocity.z = -velocity.z;
        Object().SetPosition(p);
    }
};

// The counters hold pointers to `events`, and `walkers` points at components in the scene, so a
// filled Floor has to stay where it is and is passed by reference.
struct Floor {
    engine::Scene scene;
    std::vector<Walker*> walkers;
    int64_t events = 0;
};

void AddTrigger(Floor& floor, std::mt19937& rng, float halfSide, int i) {
    std::uniform_real_distribution<float> along(-halfSide, halfSide), extent(2.0f, 4.0f), yaw(0.0f, 360.0f);
    engine::SceneObject* o = floor.scene.CreateObject("Trigger");
    o->SetPosition({along(rng), 0.5f, along(rng)});
    o->SetEuler({0, yaw(rng), 0});
    engine::Volume* v = nullptr;
    // Every third trigger is a sphere: 300 triggers give 100 spheres and 200 boxes. Halving the
    // extent gives radii of 1 to 2 m, so the spheres are as wide as the boxes, 2 to 4 m.
    if (i % 3 == 0) {
        auto* sphere = o->AddComponent<engine::SphereVolume>();
        sphere->radius = 0.5f * extent(rng);
        v = sphere;
    } else {
        auto* box = o->AddComponent<engine::BoxVolume>();
        box->size = {extent(rng), 1.0f, extent(rng)};
        v = box;
    }
    v->isTrigger = true;
    o->AddComponent<EventCounter>()->count = &floor.events;
}

void AddBody(Floor& floor, std::mt19937& rng, float halfSide) {
    std::uniform_real_distribution<float> along(-halfSide, halfSide), heading(0.0f, 6.2831853f);
    engine::SceneObject* o = floor.scene.CreateObject("Visitor");
    o->SetPosition({along(rng), 0.9f, along(rng)});
    auto* capsule = o->AddComponent<engine::CapsuleVolume>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    o->AddComponent<EventCounter>()->count = &floor.events;
    auto* walker = o->AddComponent<Walker>();
    const float a = heading(rng);
    // The heading is in radians, so cosine and sine give a unit vector in the floor plane and the
    // speed is the same in every direction.
    walker->velocity = kWalkSpeed * glm::vec3(std::cos(a), 0.0f, std::sin(a));
    walker->halfSide = halfSide;
    floor.walkers.push_back(walker);
}

void Populate(Floor& floor, int bodies, int triggers) {
    // The fixed seed repeats the layout on each run with the same standard library. Triggers draw
    // first, so changing their number also changes where the bodies start.
    std::mt19937 rng(7);
    // For 2000 bodies the root is 2 and the side 240 m: 57600 / 2000 = 28.8 square metres per
    // body, the same as 14400 / 500.
    const float halfSide = 0.5f * kSidePer500 * std::sqrt(static_cast<float>(bodies) / 500.0f);
    for (int i = 0; i < triggers; ++i) AddTrigger(floor, rng, halfSide, i);
    for (int i = 0; i < bodies; ++i) AddBody(floor, rng, halfSide);
    for (int i = 0; i < 50; ++i) floor.scene.Step(floor.scene.Time().fixedDeltaTime);  // settle
    // Drops the events of the settling steps, which would otherwise be spread over the measured
    // iterations in events/step.
    floor.events = 0;
}

void ReportCounters(benchmark::State& state, Floor& floor) {
    const auto& world = floor.scene.GetSystem<engine::PhysicsWorld>();
    // A snapshot taken after the last step, whereas events/step is a mean over the whole timed
    // loop.
    state.counters["overlaps"] = static_cast<double>(world.OverlapCount());
    state.counters["events/step"] = static_cast<double>(floor.events) / static_cast<double>(state.iterations());
}

// The physics world's fixed step alone: sync, detection, dispatch. Bodies are
// moved outside the timed part.
void BM_TriggerFixedStep(benchmark::State& state) {
    Floor floor;
    Populate(floor, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto& world = floor.scene.GetSystem<engine::PhysicsWorld>();
    const float dt = floor.scene.Time().fixedDeltaTime;
    for (auto _ : state) {
        state.PauseTiming();
        for (Walker* w : floor.walkers) w->Walk(dt);
        state.ResumeTiming();
        world.FixedStep(dt);
    }
    ReportCounters(state, floor);
    // All four sizes have 0.6 triggers per body, so the body count alone can stand for the problem
    // size in the linear fit.
    state.SetComplexityN(state.range(0));
}

// A whole frame of one fixed step, the walkers' own movement included.
void BM_SceneFrameWithTriggers(benchmark::State& state) {
    Floor floor;
    Populate(floor, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) floor.scene.Step(floor.scene.Time().fixedDeltaTime);
    ReportCounters(state, floor);
}

}  // namespace

BENCHMARK(BM_TriggerFixedStep)
    ->Args({250, 150})
    ->Args({500, 300})
    ->Args({1000, 600})
    ->Args({2000, 1200})
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SceneFrameWithTriggers)->Args({500, 300})->Unit(benchmark::kMicrosecond);
