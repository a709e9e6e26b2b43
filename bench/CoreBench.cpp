// Costs of the runtime core that every frame of the game pays.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Scene.h"

namespace {

// Each benchmark builds its own scene from two small component types and times one operation of
// the core: resuming routines, searching ancestors, copying a template, stepping idle objects or
// tearing a scene down. Set-up stays outside the timed part, either before the loop or between
// PauseTiming and ResumeTiming where an iteration uses up its scene.
class Idle : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Idle";
    static void RegisterFields(engine::Fields<Idle>& f) {
        f.Add("count", &Idle::count);
        f.Add("target", &Idle::target);
    }
    int32_t count = 0;
    engine::Ref<engine::SceneObject> target;
};

class Area : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Area";
};

// The loop has no end, so the number of waiting routines stays the same while the steps are timed.
engine::Routine WaitEveryFrame() {
    for (;;) co_await engine::Wait(0.0);
}

void BM_ResumeWaitingRoutines(benchmark::State& state) {
    engine::Scene scene;
    auto* owner = scene.CreateObject("Owner")->AddComponent<Idle>();
    for (int i = 0; i < state.range(0); ++i) owner->StartRoutine(WaitEveryFrame());
    for (auto _ : state) scene.Step(1.0 / 60.0);
    state.counters["routines"] = double(scene.Routines().AliveCount());
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(10000);

void BM_ComponentLookupOnAncestors(benchmark::State& state) {
    engine::Scene scene;
    engine::SceneObject* o = scene.CreateObject("Area");
    o->AddComponent<Area>();
    // The search starts at the deepest object, and the levels between hold Idle alone, so an
    // argument of 4 means climbing four parents to find the Area.
    for (int depth = 0; depth < state.range(0); ++depth) {
        o = scene.CreateObject("Level" + std::to_string(depth), o);
        o->AddComponent<Idle>();
    }
    for (auto _ : state) benchmark::DoNotOptimize(o->GetComponentInParent<Area>());
}
BENCHMARK(BM_ComponentLookupOnAncestors)->Arg(4)->Arg(12);

void BM_CopyTemplateOf50Objects(benchmark::State& state) {
    engine::Scene scene;
    auto* tmpl = scene.CreateObject("Template");
    tmpl->SetActive(false);
    std::vector<engine::SceneObject*> all{tmpl};
    for (int i = 1; i < 50; ++i) {
        // Gives each object up to three children: parts 1 to 3 hang under the template and parts 4
        // to 6 under part 1.
        auto* child = scene.CreateObject("Part" + std::to_string(i), all[size_t(i - 1) / 3]);
        auto* idle = child->AddComponent<Idle>();
        // Index i / 2 is below i, so the target already exists and lies within the template: part
        // 10 refers to part 5.
        idle->target = all[size_t(i) / 2];
        all.push_back(child);
    }
    auto* parent = scene.CreateObject("Parent");
    for (auto _ : state) {
        auto* copy = scene.Instantiate(*tmpl, parent);
        // The template is inactive, so the copy is switched on here and that cost is part of the
        // timing.
        copy->SetActive(true);
        scene.Destroy(copy);
        // Removes the copy within the iteration, so the scene does not grow from one to the next.
        scene.FlushDestroyed();
    }
}
BENCHMARK(BM_CopyTemplateOf50Objects);

void BM_HeadlessFrameOfIdleScene(benchmark::State& state) {
    engine::Scene scene;
    // 5000 / 50 gives 100 areas, each a root with 49 children, so 5000 objects in total.
    for (int area = 0; area < state.range(0) / 50; ++area) {
        auto* root = scene.CreateObject("Area" + std::to_string(area));
        root->AddComponent<Area>();
        for (int i = 1; i < 50; ++i) scene.CreateObject("Object" + std::to_string(i), root)->AddComponent<Idle>();
    }
    // An untimed step first, to keep one-time start work out of the figures.
    scene.Step(1.0 / 60.0);
    for (auto _ : state) scene.Step(1.0 / 60.0);
    state.counters["objects"] = double(scene.ObjectCount());
}
BENCHMARK(BM_HeadlessFrameOfIdleScene)->Arg(5000);

}  // namespace

// Tearing down a scene whose objects are siblings under one root, and as roots.
void BM_TearDownSiblings(benchmark::State& state) {
    const bool asRoots = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<engine::Scene>();
        // A null parent makes the children roots themselves.
        engine::SceneObject* root = asRoots ? nullptr : scene->CreateObject("Root");
        for (int64_t i = 0; i < state.range(0); ++i) scene->CreateObject("Child", root);
        state.ResumeTiming();
        // Held by pointer so that the teardown happens here, as the one timed action.
        scene.reset();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TearDownSiblings)->Args({50000, 0})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);
