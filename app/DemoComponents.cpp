/*
 * Runs a small visitor loop on engine routines. DemoSpawner keeps copying its template while fewer
 * than maxAlive copies exist; a DemoWalker walks to randomly picked doors and then destroys its
 * own object, which empties the spawner's reference and frees a place. DemoPad works apart from
 * them, counting and animating trigger events.
 */
#include "app/DemoComponents.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tweens.h"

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

engine::Routine DemoSpawner::SpawnLoop() {
    co_await engine::Wait{0.5};
    for (;;) {
        // Drops references to destroyed visitors, which would otherwise pile up in the list for as
        // long as the spawner runs.
        std::erase_if(visitors_, [](const auto& v) { return !v; });
        if (visitorTemplate && spawnPoint && Alive() < size_t(maxAlive)) {
            engine::SceneObject* visitor = GetScene().Instantiate(*visitorTemplate, nullptr, spawnPoint->Position(),
                                                                  spawnPoint->Rotation());
            visitor->SetActive(true);
            visitors_.emplace_back(visitor);
            ++spawned;
        }
        // Waits even when nothing was spawned: without this the endless loop would never hand
        // control back.
        co_await engine::Wait{interval};
    }
}

void DemoWalker::RegisterFields(engine::Fields<DemoWalker>& f) {
    f.Add("doors", &DemoWalker::doors);
    f.Add("pause", &DemoWalker::pause);
    f.Add("visits", &DemoWalker::visits);
}

void DemoWalker::OnStart() { StartRoutine(Walk()); }

engine::Routine DemoWalker::Walk() {
    // Held as Ref, not as raw pointers, because either component may be gone after a co_await.
    engine::Ref<engine::NavAgent> agent(Object().GetComponent<engine::NavAgent>());
    engine::Ref<engine::Animator> animator(Object().GetComponent<engine::Animator>());
    for (int32_t visit = 0; visit < visits && agent && !doors.empty(); ++visit) {
        const auto& door = doors[size_t(GetScene().Rng().Range(0, int32_t(doors.size())))];
        // An empty door still uses up one of the visits, so a list of only empty doors comes to an
        // end too.
        if (!door) continue;
        agent->SetDestination(door->Position());
        if (animator) animator->SetTrigger("Run");
        // A lost agent counts as arrived, or the wait would never end; the loop condition then
        // stops the walk.
        auto arrived = [&agent] { return !agent || agent->HasArrived(); };
        co_await engine::WaitUntil(arrived);
        if (animator) animator->SetTrigger("Idle");
        co_await engine::Wait{pause};
    }
    GetScene().Destroy(&Object());
}

void DemoPad::OnTriggerEnter(const engine::TriggerEvent&) {
    ++enters;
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
