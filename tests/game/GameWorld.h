#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/platform/Random.h"
#include "engine/platform/UtcClock.h"
#include "engine/store/KeyValueStore.h"

namespace game_test {

/// Seconds of one test frame: 60 frames per game second.
inline constexpr double kFrame = 1.0 / 60.0;

/// A game scene on game time over an in-memory store, a seeded random source and
/// a UTC clock reading `now`. `Reload` starts a fresh scene over the same store,
/// as a retry or a new launch does.
class GameWorld {
public:
    GameWorld() : utc([this] { return now; }) { Reload(); }

    engine::Scene& Scene() { return *scene_; }
    engine::Services Services() { return engine::Services{&store, &random, &utc, nullptr, "", nullptr}; }
    void Reload() {
        scene_.reset();
        scene_ = std::make_unique<engine::Scene>("game", Services());
    }
    /// Steps `frames` frames of `seconds` each.
    void Step(int frames = 1, double seconds = kFrame) {
        for (int i = 0; i < frames; ++i) scene_->Step(seconds);
    }
    /// Steps whole frames until about `seconds` of game time have passed.
    void StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Random random{20240611};
    int64_t now = 1'700'000'000;  ///< what the UTC clock reads [s since 1970]
    engine::UtcClock utc;

private:
    std::unique_ptr<engine::Scene> scene_;  // last member: goes first, while the store still lives
};

}  // namespace game_test
