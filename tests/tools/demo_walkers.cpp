// A small demonstration of the engine alone, kept from before the game existed:
// visitors copied from a template walk between doors over the navigation mesh and
// across interaction pads, which pop when walked onto. Runs tests/data/scenes/demo.json
// headless on game time and prints one JSON line of what happened.
// Usage: demo_walkers [GAME_SECONDS=60]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tweens.h"

namespace {

/// Copies `visitorTemplate` at `spawnPoint` every `interval` game seconds, up to `maxAlive`.
class DemoSpawner : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "DemoSpawner";
    static void RegisterFields(engine::Fields<DemoSpawner>& f);

    engine::Ref<engine::SceneObject> visitorTemplate;
    engine::Ref<engine::SceneObject> spawnPoint;
    float interval = 1.5f;
    int32_t maxAlive = 12;
    // Running total of copies made. It never goes down, so `spawned` minus `Alive()` is the number
    // of visitors that have left.
    int32_t spawned = 0;

    void OnStart() override;
    size_t Alive() const;

private:
    engine::Routine SpawnLoop();
    // References to the copies made so far; one that tests false stands for a visitor that is
    // gone.
    std::vector<engine::Ref<engine::SceneObject>> visitors_;
};

/// Walks to each door in turn, pausing at each, and leaves after `visits` doors.
class DemoWalker : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "DemoWalker";
    static void RegisterFields(engine::Fields<DemoWalker>& f);

    std::vector<engine::Ref<engine::SceneObject>> doors;
    float pause = 1.0f;
    // Counts turns of the loop in `Walk`, so a turn that draws an empty door reference uses one up
    // as well.
    int32_t visits = 4;

    void OnStart() override;

private:
    engine::Routine Walk();
};

/// An interaction pad: pops up to 1.3 when walked onto, back to 1 when left.
class DemoPad : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "DemoPad";
    int32_t enters = 0;
    int32_t exits = 0;

    void OnTriggerEnter(const engine::TriggerEvent& event) override;
    void OnTriggerExit(const engine::TriggerEvent& event) override;
};

// `spawned` is left out because it is a running count, not a setting.
void DemoSpawner::RegisterFields(engine::Fields<DemoSpawner>& f) {
    f.Add("visitorTemplate", &DemoSpawner::visitorTemplate);
    f.Add("spawnPoint", &DemoSpawner::spawnPoint);
    f.Add("interval", &DemoSpawner::interval);
    f.Add("maxAlive", &DemoSpawner::maxAlive);
}

void DemoSpawner::OnStart() { StartRoutine(SpawnLoop()); }

size_t DemoSpawner::Alive() const {
    size_t alive = 0;
    for (const auto& v : visitors_) alive += v ? 1 : 0;
    return alive;
}

// Tries one copy per turn, first at 0.5 s and then every `interval`. With the defaults and nobody
// leaving, the twelfth copy comes at about 0.5 + 11 * 1.5 = 17 s. At the limit a turn makes
// nothing and the next try waits a full `interval`, so a freed place is not filled at once.
engine::Routine DemoSpawner::SpawnLoop() {
    co_await engine::Wait(0.5);
    for (;;) {
        // Drops the references of visitors that have left, so the list stays about as long as the
        // crowd instead of growing all run.
        std::erase_if(visitors_, [](const auto& v) { return !v; });
        if (visitorTemplate && spawnPoint && Alive() < size_t(maxAlive)) {
            engine::SceneObject* visitor = GetScene().Instantiate(*visitorTemplate, nullptr, spawnPoint->Position(),
                                                                  spawnPoint->Rotation());
            // Switched on explicitly, so the copy walks whatever the template's own active state
            // is.
            visitor->SetActive(true);
            visitors_.emplace_back(visitor);
            ++spawned;
        }
        co_await engine::Wait(interval);
    }
}

void DemoWalker::RegisterFields(engine::Fields<DemoWalker>& f) {
    f.Add("doors", &DemoWalker::doors);
    f.Add("pause", &DemoWalker::pause);
    f.Add("visits", &DemoWalker::visits);
}

void DemoWalker::OnStart() { StartRoutine(Walk()); }

// Doors are drawn at random, so the same one can come up twice running. The routine sleeps between
// steps while the scene goes on, so `agent` and `animator` are held as references and tested again
// after each wait.
engine::Routine DemoWalker::Walk() {
    engine::Ref<engine::NavAgent> agent(Object().GetComponent<engine::NavAgent>());
    engine::Ref<engine::Animator> animator(Object().GetComponent<engine::Animator>());
    for (int32_t visit = 0; visit < visits && agent && !doors.empty(); ++visit) {
        // The draw is used directly as an index, which relies on `Range` leaving out its upper
        // bound: three doors must give 0, 1 or 2.
        const auto& door = doors[size_t(GetScene().Rng().Range(0, int32_t(doors.size())))];
        if (!door) continue;
        agent->SetDestination(door->Position());
        if (animator) animator->SetTrigger("Run");
        // A lost agent also counts as arrived. Otherwise the wait would never end; this way the
        // loop condition stops the walk and the visitor is removed.
        auto arrived = [&agent] { return !agent || agent->HasArrived(); };
        co_await engine::WaitUntil(arrived);
        if (animator) animator->SetTrigger("Idle");
        co_await engine::Wait(pause);
    }
    // Reached at once when there is no agent or no doors. Removing the visitor is what frees a
    // place under the spawner's `maxAlive`, so it must stay the last step on every way out.
    GetScene().Destroy(&Object());
}

void DemoPad::OnTriggerEnter(const engine::TriggerEvent&) {
    ++enters;
    // The target is an absolute scale, so a second visitor stepping on leaves the pad heading for
    // 1.3, not 1.3 * 1.3 = 1.69.
    engine::TweenScale(Object(), glm::vec3(1.3f), 0.25f);
}

void DemoPad::OnTriggerExit(const engine::TriggerEvent&) {
    ++exits;
    engine::TweenScale(Object(), glm::vec3(1.0f), 0.15f);
}

void RegisterDemoComponents(engine::ComponentRegistry& registry) {
    registry.Register<DemoSpawner>();
    registry.Register<DemoWalker>();
    registry.Register<DemoPad>();
}

// The tool is not given the source folder by the build; it sits two levels up from here.
std::string SourceDir() {
    // Cuts at the last match, so `/a/tests/tools/demo_walkers.cpp` gives `/a`. The path compiled
    // in must contain that folder part with its leading slash.
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/tools/"));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    RegisterDemoComponents(registry);
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    // A fixed seed starts the random sequence the same way on every run.
    engine::Random random(7);
    engine::UtcClock utc;
    const std::string data = SourceDir() + "/tests/data";
    // The services are passed as plain pointers to the locals above, which are declared first and
    // so outlive `scenes`. Both registrations also come before the scene is loaded.
    engine::SceneManager scenes(registry, data + "/prefabs", {data + "/scenes/demo.json"},
                                engine::Services{&store, &random, &utc, nullptr, SourceDir() + "/content", nullptr});
    if (!scenes.LoadNow(0)) {
        for (const std::string& e : scenes.Errors()) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    // Fixed steps with no waiting on the real clock: 60 game seconds are about 3600 steps, run as
    // fast as they compute.
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) scenes.Step(1.0 / 60.0);
    engine::Scene& scene = *scenes.Active();
    // The paths must match the object names in demo.json, since the results of `Find` are used
    // without a test.
    const auto* spawner = scene.Find("Complex/Spawner")->GetComponent<DemoSpawner>();
    int32_t enters = 0;
    for (const DemoPad* pad : scene.Find("Complex/Pads")->GetComponentsInChildren<DemoPad>()) enters += pad->enters;
    std::printf("{\"gameSeconds\": %.1f, \"spawned\": %d, \"alive\": %zu, \"padEnters\": %d}\n", seconds,
                spawner->spawned, spawner->Alive(), enters);
    return 0;
}
