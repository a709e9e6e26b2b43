#pragma once

#include <cstdint>

namespace engine {

/// Game time of one scene. Game time advances by the frame time multiplied by
/// `timeScale`; at scale 0 it stands still (no fixed steps, waits, delayed calls,
/// tweens or animation advance), while frames keep coming.
struct Clock {
    double time = 0.0;              ///< Game seconds since the scene started. [Limit: >= 0]
    double unscaledTime = 0.0;      ///< Real seconds of frames stepped, ignoring the scale.
    float deltaTime = 0.0f;         ///< Game seconds of the current frame.
    float unscaledDeltaTime = 0.0f; ///< Frame seconds before scaling.
    float timeScale = 1.0f;         ///< Game seconds per frame second. [Limit: >= 0]
    float fixedDeltaTime = 0.02f;   ///< Game seconds per fixed (physics) step. [Limit: > 0]
    double fixedTime = 0.0;         ///< Game time of the last fixed step.
    uint64_t frameCount = 0;        ///< Frames stepped so far; the first frame is 1.
};

}  // namespace engine
