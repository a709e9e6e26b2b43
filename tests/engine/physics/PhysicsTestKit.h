#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Volume.h"

namespace physics_test {

/// The number of the fixed step the clock is in (the first is 1).
inline long FixedStepIndex(const engine::Clock& clock) { return std::lround(clock.fixedTime / clock.fixedDeltaTime); }

/// Writes every trigger event its object receives into a shared list, as
/// "Receiver: Enter Other/OtherTag @3" (3 = the fixed step), then runs `react`.
/// Fails the test if an event reaches a destroyed object or names one.
class TriggerProbe final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TriggerProbe";

    std::vector<std::string>* log = nullptr;
    std::function<void(TriggerProbe&, std::string_view kind, const engine::TriggerEvent&)> react;

    void OnTriggerEnter(const engine::TriggerEvent& e) override { Record("Enter", e); }
    void OnTriggerStay(const engine::TriggerEvent& e) override { Record("Stay", e); }
    void OnTriggerExit(const engine::TriggerEvent& e) override { Record("Exit", e); }

private:
    void Record(std::string_view kind, const engine::TriggerEvent& e) {
        // No event may reach a dead receiver or name a dead object.
        EXPECT_FALSE(Object().IsDestroyed()) << Object().Name();
        EXPECT_TRUE(e.other && !e.other->IsDestroyed()) << Object().Name() << " " << kind;
        if (e.other) {
            EXPECT_EQ(e.name, e.other->Name());
        }
        const long step = FixedStepIndex(Time());
        if (log)
            log->push_back(Object().Name() + ": " + std::string(kind) + " " + std::string(e.name) + "/" +
                           std::string(e.tag) + " @" + std::to_string(step));
        if (react) react(*this, kind, e);
    }
};

/// Runs `steps` frames of exactly one fixed step each.
inline void StepFixed(engine::Scene& scene, int steps = 1) {
    for (int i = 0; i < steps; ++i) scene.Step(scene.Time().fixedDeltaTime);
}

/// A root object with a box trigger of full extents `size`.
inline engine::SceneObject* AddBoxTrigger(engine::Scene& scene, std::string name, std::string tag, glm::vec3 position,
                                          glm::vec3 size) {
    engine::SceneObject* o = scene.CreateObject(std::move(name));
    o->SetTag(std::move(tag));
    o->SetPosition(position);
    auto* box = o->AddComponent<engine::BoxVolume>();
    box->size = size;
    box->isTrigger = true;
    return o;
}

/// A root object with a character body: capsule of radius 0.3, height 1.8, centred on `position`.
inline engine::SceneObject* AddCharacter(engine::Scene& scene, std::string name, std::string tag, glm::vec3 position) {
    engine::SceneObject* o = scene.CreateObject(std::move(name));
    o->SetTag(std::move(tag));
    o->SetPosition(position);
    auto* capsule = o->AddComponent<engine::CapsuleVolume>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    return o;
}

/// Adds a probe writing into `log`.
inline TriggerProbe* AddProbe(engine::SceneObject* o, std::vector<std::string>& log) {
    auto* probe = o->AddComponent<TriggerProbe>();
    probe->log = &log;
    return probe;
}

}  // namespace physics_test
