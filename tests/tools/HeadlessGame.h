#pragma once

// The game scene without a window for the run tools: an in-memory save (optionally
// filled from a prepared save), a seeded random source, a fixed UTC clock, and a
// joystick that the tools drag as a finger on the phone would.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Devices.h"
#include "engine/platform/InputEvents.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "game/player/PlayerController.h"

namespace tools {

// The tools are not given the content folder by the build; it sits two levels up from here.
inline std::string RepoDir() {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/tools/"));
}
inline std::string ContentDir() { return RepoDir() + "/content"; }

inline constexpr double kFrame = 1.0 / 60.0;

inline engine::ComponentRegistry AllComponents() {
    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    return registry;
}

/// Fills `store` from a prepared save: a JSON object of key to integer or string.
/// False, with the reason on stderr, when the file cannot be read.
inline bool LoadPreparedSave(const std::string& path, engine::KeyValueStore& store) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read the prepared save %s\n", path.c_str());
        return false;
    }
    const nlohmann::json save = nlohmann::json::parse(in, nullptr, false);
    if (!save.is_object()) {
        std::fprintf(stderr, "%s: not a JSON object of keys\n", path.c_str());
        return false;
    }
    for (const auto& [key, value] : save.items()) {
        if (value.is_number_integer()) store.SetInt(key, value.get<int32_t>());
        else if (value.is_string()) store.SetString(key, value.get<std::string>());
    }
    return true;
}

class HeadlessGame {
public:
    explicit HeadlessGame(uint64_t seed = 1)
        : random_(seed),
          scenes_(registry_, ContentDir() + "/prefabs",
                  {ContentDir() + "/scenes/boot.json", ContentDir() + "/scenes/game.json"},
                  engine::Services{&store, &random_, &utc_, nullptr, ContentDir(), nullptr}) {}

    /// Loads the game scene (build index 1); false, with the first error on stderr, on authoring errors.
    bool Load() {
        if (scenes_.LoadNow(1)) return true;
        std::fprintf(stderr, "the game scene does not load: %s\n",
                     scenes_.Errors().empty() ? "" : scenes_.Errors().front().c_str());
        return false;
    }
    engine::Scene& Scene() { return *scenes_.Active(); }
    double Time() { return Scene().Time().time; }

    /// Taps the start panel away, as the player's first tap does.
    void TapToStart() {
        Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
        Step();
    }

    /// One frame of game time; then `onFrame`.
    void Step() {
        Scene().GetSystem<engine::Devices>().joystick = &joystick_;
        scenes_.Step(kFrame);
        ++frames;
        if (onFrame) onFrame();
    }
    void StepSeconds(double seconds) {
        for (double t = 0.0; t < seconds; t += kFrame) Step();
    }

    /// The player's place on the floor, (x, z).
    glm::vec2 PlayerAt() {
        const glm::vec3 at = game::PlayerController::In(Scene())->Object().Position();
        return {at.x, at.z};
    }

    /// Puts the finger down, drags it towards world direction `way` (x, z) at full
    /// strength, or lifts it when `way` is zero.
    void Steer(glm::vec2 way) {
        constexpr float kDragPixels = 100.0f;  // past the joystick's full-strength radius
        if (way == glm::vec2(0.0f)) {
            if (fingerDown_) Drag(engine::InputEvent::Type::PointerUp, lastOffset_);
            fingerDown_ = false;
            return;
        }
        if (!fingerDown_) Drag(engine::InputEvent::Type::PointerDown, {0.0f, 0.0f});
        fingerDown_ = true;
        const glm::vec2 unit = glm::normalize(way);
        lastOffset_ = glm::vec2(unit.x, -unit.y) * kDragPixels;  // screen up walks towards +Z
        Drag(engine::InputEvent::Type::PointerMove, lastOffset_);
    }

    /// Walks straight towards (x, z) until within a few centimetres; false if not reached in `maxSeconds`.
    bool WalkTo(glm::vec2 target, double maxSeconds = 12.0) {
        constexpr float kArrival = 0.12f;
        bool arrived = false;
        for (double t = 0.0; t < maxSeconds; t += kFrame) {
            arrived = glm::length(target - PlayerAt()) < kArrival;
            if (arrived) break;
            Steer(target - PlayerAt());
            Step();
        }
        Steer({0.0f, 0.0f});
        Step();
        return arrived;
    }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    int64_t frames = 0;
    std::function<void()> onFrame;

private:
    void Drag(engine::InputEvent::Type type, glm::vec2 offset) {
        const glm::vec2 pressAt{640.0f, 360.0f};  // where the finger goes down, window pixels
        engine::InputEvent event;
        event.type = type;
        event.position = pressAt + offset;
        joystick_.Consume(event);
    }

    engine::ComponentRegistry registry_ = AllComponents();
    engine::Random random_;
    engine::UtcClock utc_{[] { return int64_t{1'700'000'000}; }};
    engine::Joystick joystick_;
    engine::SceneManager scenes_;
    bool fingerDown_ = false;
    glm::vec2 lastOffset_{0.0f};
};

/// Every component of type T in the scene's active objects.
template <class T>
std::vector<T*> All(engine::Scene& scene) {
    std::vector<T*> out;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (T* c : scene.Root(i)->template GetComponentsInChildren<T>()) out.push_back(c);
    return out;
}

}  // namespace tools
