#pragma once

// A small demonstration of the engine for headless runs until the game scene
// lands: visitors copied from a template walk between doors over the navigation
// mesh and across interaction pads, which pop when walked onto.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace engine {
class ComponentRegistry;
}

/// Copies `visitorTemplate` at `spawnPoint` every `interval` game seconds, up to `maxAlive`.
class DemoSpawner : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "DemoSpawner";
    static void RegisterFields(engine::Fields<DemoSpawner>& f);

    engine::Ref<engine::SceneObject> visitorTemplate;
    engine::Ref<engine::SceneObject> spawnPoint;
    float interval = 1.5f;
    int32_t maxAlive = 12;
    int32_t spawned = 0;

    void OnStart() override;
    size_t Alive() const;

private:
    engine::Routine SpawnLoop();
    std::vector<engine::Ref<engine::SceneObject>> visitors_;
};

/// Walks to each door in turn, pausing at each, and leaves after `visits` doors.
class DemoWalker : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "DemoWalker";
    static void RegisterFields(engine::Fields<DemoWalker>& f);

    std::vector<engine::Ref<engine::SceneObject>> doors;
    float pause = 1.0f;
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

void RegisterDemoComponents(engine::ComponentRegistry& registry);
