// Costs of hired staff in the full complex: one look of a worker's search, and a
// frame of the whole game scene with and without every area's staff hired.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "game/areas/Block.h"
#include "game/staff/Worker.h"
#include "game/stations/Bed.h"
#include "game/stations/SittingTrigger.h"
#include "game/stations/SpawnManager.h"

namespace {

std::string SourceDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/bench/"));
}

constexpr double kFrame = 1.0 / 60.0;

// The game scene over the save the staff run uses (every area open, full staff);
// without staff when `hireStaff` is false.
struct FullComplex {
    explicit FullComplex(bool hireStaff) {
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        std::ifstream in(SourceDir() + "/tests/tools/staff_run_save.txt");
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const std::string key = line.substr(0, line.rfind(' '));
            if (hireStaff || key.find("_workers") == std::string::npos)
                store.SetInt(key, std::stoi(line.substr(line.rfind(' ') + 1)));
        }
        const std::string content = SourceDir() + "/content";
        scenes = std::make_unique<engine::SceneManager>(
            registry, content + "/prefabs",
            std::vector<std::string>{content + "/scenes/boot.json", content + "/scenes/game.json"},
            engine::Services{&store, &random, &utc, nullptr, content, nullptr});
        loaded = scenes->LoadNow(1);
        if (!loaded) return;
        scenes->Step(kFrame);
        Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
    }
    engine::Scene& Scene() { return *scenes->Active(); }
    void StepSeconds(double seconds) {
        for (double t = 0.0; t < seconds; t += kFrame) scenes->Step(kFrame);
    }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::ComponentRegistry registry;
    engine::Random random{1};
    engine::UtcClock utc{[] { return int64_t{1'700'000'000}; }};
    std::unique_ptr<engine::SceneManager> scenes;
    bool loaded = false;
};

// A first-aid worker with empty hands looking at a room whose every seat and bed is
// taken, so the look scans the seats and beds and goes to fetch a tool.
void BM_WorkerLookInFullComplex(benchmark::State& state) {
    FullComplex complex(true);
    if (!complex.loaded) return state.SkipWithError("the game scene does not load");
    complex.StepSeconds(1.0);
    engine::Scene& scene = complex.Scene();
    auto* worker = scene.Find("/FirstAid/Worker1")->GetComponent<game::Worker>();
    game::Block* room = worker->Area();
    for (game::SittingTrigger* seat : scene.Find("/FirstAid")->GetComponentsInChildren<game::SittingTrigger>())
        if (!seat->isActive) seat->SitDown();
    for (game::Bed* bed : scene.Find("/FirstAid")->GetComponentsInChildren<game::Bed>())
        if (!bed->isFull) bed->OccupyBed();
    // Game time stands still, so the room stays as it is; the untimed frame
    // between two looks tidies the routines and calls the look left behind.
    scene.Time().timeScale = 0.0f;
    size_t started = 0;
    for (auto _ : state) {
        started += worker->LookForWork();
        state.PauseTiming();
        worker->ThinkAndNext();  // ends the task just started, as the next look would find it
        complex.scenes->Step(kFrame);
        state.ResumeTiming();
    }
    state.counters["tasksStarted"] = benchmark::Counter(double(started), benchmark::Counter::kAvgIterations);
    state.counters["seats"] = double(room->usedChairs.size() + room->waitingChairs.size());
    state.counters["beds"] = double(room->medicatingBeds.size() + room->waitingBeds.size());
}
BENCHMARK(BM_WorkerLookInFullComplex);

// One frame of the whole game scene two minutes into play, visitors flowing.
void BM_FullComplexFrame(benchmark::State& state) {
    FullComplex complex(state.range(0) != 0);
    if (!complex.loaded) return state.SkipWithError("the game scene does not load");
    complex.StepSeconds(120.0);
    for (auto _ : state) complex.scenes->Step(kFrame);
    state.counters["staff"] = double(complex.Scene().Find("/FirstAid/Worker1")->ActiveSelf() ? 8 : 0);
    state.counters["visitors"] = double(game::SpawnManager::In(complex.Scene())->AliveCount());
}
BENCHMARK(BM_FullComplexFrame)->ArgName("staffHired")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
