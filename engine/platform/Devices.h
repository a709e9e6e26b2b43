#pragma once

#include <glm/vec2.hpp>

#include "engine/core/SceneSystem.h"

namespace engine {

class AdService;
class Haptics;
class Joystick;
class Scene;

/// The player's input and feedback devices as a scene's components reach them.
/// The devices belong to the application; the window loop points the running
/// scene's Devices at them. Any may be null (headless runs, tests).
class Devices : public SceneSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Devices;  ///< its place in the frame loop
    /// Made by `Scene::GetSystem`.
    explicit Devices(Scene&) {}

    Joystick* joystick = nullptr;  ///< The steering input, or null.
    Haptics* haptics = nullptr;    ///< Vibration, or null.
    AdService* ads = nullptr;      ///< Rewarded videos, or null (no ads anywhere).
    glm::vec2 screenPixels{0.0f};  ///< The drawable's size, pixels; (0, 0) without a window.

    /// Vibrates for `milliseconds` when haptics are attached; otherwise nothing. [Limit: 1..5000]
    void Vibrate(int milliseconds);
};

}  // namespace engine
