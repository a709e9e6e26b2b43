// Game logic of the whole complex at its busiest: the game scene with every
// area and locked station open and all staff hired, 40 visitors sent to the
// ticket desks by the spawner's own path and 35 more walking from spot to spot
// all over the floor. One iteration is one 60 Hz frame of the scene (no
// rendering), after 20 game seconds of warm-up.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/core/SaveKeys.h"
#include "game/stations/Bed.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/SpawnManager.h"

namespace {

// FullComplex loads the game scene, records everything as open in an in-memory store, loads the
// scene again to pick that up, adds the visitors and warms up; the benchmark then times Frame
// alone. The scenes share the store, random source and clock through Services. A fixed seed and a
// fixed clock time keep runs comparable. The order in the constructor matters, because each stage
// works on what the one before left behind.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kQueueing = 40;
constexpr int kWandering = 35;
constexpr double kWarmUpSeconds = 20.0;

// Needs a source path with "/bench/" in it: /src/bench/ComplexBench.cpp gives /src/content. The
// last match counts, so a parent folder called bench does no harm.
std::string ContentDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/bench/")) + "/content";
}

engine::ComponentRegistry AllComponents() {
    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    return registry;
}

// Joins the matches of the roots in root order. The pointers belong to the scene, so they must not
// be kept across a LoadNow.
template <class T>
std::vector<T*> Everywhere(engine::Scene& scene) {
    std::vector<T*> all;
    for (size_t r = 0; r < scene.RootCount(); ++r)
        for (T* t : scene.Root(r)->GetComponentsInChildren<T>(true)) all.push_back(t);
    return all;
}

class FullComplex {
public:
    FullComplex()
        : scenes_(registry_, ContentDir() + "/prefabs",
                  {ContentDir() + "/scenes/boot.json", ContentDir() + "/scenes/game.json"},
                  engine::Services{&store_, &random_, &utc_, nullptr, ContentDir(), nullptr}) {
        // This first load serves to find the blocks, locks and beds whose keys OpenEverything
        // writes.
        scenes_.LoadNow(1);
        OpenEverything();
        scenes_.LoadNow(1);  // areas read their stored state when they start
        Populate();
        for (double t = 0.0; t < kWarmUpSeconds; t += kFrame) Frame();
    }

    // Arrivals are judged after the step, on this frame's positions. The Ref is tested first
    // because a visitor may have left the scene.
    void Frame() {
        scenes_.Step(kFrame);
        for (auto& walker : wanderers_)
            if (walker && walker->HasArrived()) SendSomewhere(*walker);
    }

    size_t Visitors() const { return game::SpawnManager::In(*scenes_.Active())->AliveCount(); }

private:
    // Writes to the store and leaves the live objects alone, so it takes effect with the next
    // load.
    void OpenEverything() {
        engine::Scene& scene = *scenes_.Active();
        for (game::Block* block : Everywhere<game::Block>(scene)) {
            game::save::WriteUnlocked(store_, block->dataKey);
            game::save::WriteWorkers(store_, block->dataKey, block->maxWorkers);
        }
        for (game::ObjectLock* lock : Everywhere<game::ObjectLock>(scene)) game::save::WriteUnlocked(store_, lock->dataKey);
        for (game::Bed* bed : Everywhere<game::Bed>(scene)) game::save::WriteUnlocked(store_, bed->dataKey);
    }

    void Populate() {
        // Gives the freshly loaded objects ten frames, a sixth of a second, to start before the
        // spawner is used.
        for (int i = 0; i < 10; ++i) scenes_.Step(kFrame);
        game::SpawnManager& spawner = *game::SpawnManager::In(*scenes_.Active());
        std::vector<game::Officer*> officers = Everywhere<game::Officer>(*scenes_.Active());
        // Deals visitors out in turn: with 3 officers the first gets 14 and the others 13. The
        // empty test also keeps the modulo from dividing by zero.
        for (int i = 0; i < kQueueing && !officers.empty(); ++i) spawner.Spawn(officers[size_t(i) % officers.size()]);
        for (int i = 0; i < kWandering; ++i) {
            game::Customer* visitor = spawner.SpawnAt(RandomSpot());
            // A failed spawn is skipped and not retried, so fewer than 35 may wander.
            if (!visitor) continue;
            engine::Ref<engine::NavAgent> agent(visitor->Object().GetComponent<engine::NavAgent>());
            if (!agent) continue;
            wanderers_.push_back(agent);
            SendSomewhere(*agent);
        }
    }

    glm::vec3 RandomSpot() {
        glm::vec3 spot(random_.Range(-20.0f, 20.0f), 0.0f, random_.Range(-20.0f, 20.0f));
        // Moves the random point onto the navigation mesh, with spot as both input and output.
        scenes_.Active()->GetSystem<engine::NavWorld>().NearestPoint(spot, &spot);
        return spot;
    }

    void SendSomewhere(engine::NavAgent& agent) { agent.SetDestination(RandomSpot()); }

    // Members are built in this order and destroyed in reverse. scenes_ takes the addresses of
    // those above it, so it must stay below them.
    engine::KeyValueStore store_ = engine::KeyValueStore::InMemory();
    engine::Random random_{20240611};
    engine::UtcClock utc_{[] { return int64_t{1'700'000'000}; }};
    engine::ComponentRegistry registry_ = AllComponents();
    engine::SceneManager scenes_;
    std::vector<engine::Ref<engine::NavAgent>> wanderers_;
};

void BM_FullComplexAtPeakFrame(benchmark::State& state) {
    FullComplex complex;
    for (auto _ : state) complex.Frame();
    state.counters["visitors"] = double(complex.Visitors());
}
// 3600 frames are one minute of game time. The fixed count makes runs cover the same stretch,
// whatever the machine's speed.
BENCHMARK(BM_FullComplexAtPeakFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
