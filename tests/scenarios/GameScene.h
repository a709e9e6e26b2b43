#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <initializer_list>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Devices.h"
#include "engine/platform/InputEvents.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Joystick.h"

namespace game {
class PlayerController;
}

namespace scenario {

/// Seconds of one frame: 60 frames per game second.
inline constexpr double kFrame = 1.0 / 60.0;

/// Every component of type T in the scene's active objects.
template <class T>
std::vector<T*> All(engine::Scene& scene) {
    std::vector<T*> out;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (T* c : scene.Root(i)->template GetComponentsInChildren<T>()) out.push_back(c);
    return out;
}

/// Every component the app registers, so the real scene files load.
engine::ComponentRegistry AllComponents();

/// The save the staff run starts from (tests/tools/staff_run_save.txt): every area
/// open, every area's staff hired; (key, integer value) pairs.
std::vector<std::pair<std::string, int>> FullComplexSave();

/// The app's build list (boot, game) over an in-memory store that outlives
/// reloads, a seeded random source and a fixed UTC clock; the player is steered
/// by pointer drags on a joystick, as a finger on the phone would.
class GameScene {
public:
    GameScene();
    /// The same over another game scene file (build index 1), e.g. an edited copy.
    explicit GameScene(const std::string& gameScenePath);
    /// The shipped game scene with the random source seeded `seed`, as `layover --seed` does.
    explicit GameScene(uint64_t seed);

    /// Loads the game scene (build index 1); false on authoring errors.
    bool Load() { return scenes_.LoadNow(1); }
    engine::SceneManager& Scenes() { return scenes_; }
    engine::Scene& Scene() { return *scenes_.Active(); }
    /// Steps `frames` frames on game time, handing the joystick to whichever scene is active.
    void Step(int frames = 1);
    /// Steps whole frames until about `seconds` of game time have passed.
    void StepSeconds(double seconds);
    /// Drags the joystick towards world point (x, z) until the player stands within
    /// a few centimetres of it, then lets go; false if it is not reached in `maxSeconds`.
    bool WalkTo(glm::vec2 target, double maxSeconds = 12.0);
    /// Walks the route point by point; fails naming the point it stuck on.
    ::testing::AssertionResult WalkRoute(std::initializer_list<glm::vec2> route);
    /// The player's world position on the floor, (x, z).
    glm::vec2 PlayerAt();
    /// The active scene's player (the game scene must be loaded).
    game::PlayerController& Player();
    /// The joystick the scenes read, for a test that drags it itself.
    engine::Joystick& Joystick() { return joystick_; }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();

private:
    void Drag(engine::InputEvent::Type type, glm::vec2 offset);

    engine::ComponentRegistry registry_ = AllComponents();
    engine::Random random_{20240611};
    engine::UtcClock utc_{[] { return int64_t{1'700'000'000}; }};
    engine::Joystick joystick_;
    engine::SceneManager scenes_;
};

}  // namespace scenario
