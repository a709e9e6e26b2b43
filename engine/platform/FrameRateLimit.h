#pragma once

#include <cstdint>

#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;

/// The frame rate a scene asks the window to hold (a phone's battery setting).
/// The window loop reads it from the active scene every frame and waits out
/// the rest of each frame, so a cap below the display's refresh really lowers
/// the work done; 0 leaves the pace to vsync.
class FrameRateLimit : public SceneSystem {
public:
    /// Made by `Scene::GetSystem`.
    explicit FrameRateLimit(Scene&) {}
    /// Steps nothing: the window loop reads it once the frame is drawn.
    static constexpr SystemOrder kOrder = SystemOrder::Render;

    int32_t framesPerSecond = 0;  ///< Frames per second to hold; 0 for no cap. [Limit: 0..1000]
};

/// Spaces frames evenly at a given rate: after each frame, how long to wait
/// before starting the next. Frames start on a fixed grid of periods. A frame
/// that took longer than its share is followed at once and the grid is kept,
/// so an uneven frame time whose mean fits the period still holds the rate.
/// Once more than `kResyncPeriods` behind (a stall, a device slower than the
/// rate) the grid starts afresh from there: no long burst to catch up, and a
/// slow device simply runs uncapped.
class FramePacer {
public:
    /// Seconds to wait now, `now` seconds after any fixed origin, to hold
    /// `framesPerSecond`; 0 when the rate is 0 (no cap), for the first frame, or after a late one. [Limit: now >= 0]
    double WaitAfterFrame(double now, int32_t framesPerSecond);

    /// How many periods behind the grid a frame may end before the grid starts afresh.
    static constexpr double kResyncPeriods = 4.0;

private:
    double next_ = -1.0;  // the grid time the frame just drawn was due to start; < 0 before the first
};

}  // namespace engine
