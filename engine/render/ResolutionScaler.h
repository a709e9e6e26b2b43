#pragma once

#include <cstdint>

namespace engine {

/// Picks the share of the window's resolution the 3D scene is drawn at, so
/// that frames keep to a target rate: lower when frames run long, back up
/// when there is time to spare, never under a floor that keeps labels and
/// faces readable. The cost of a frame falls about with the square of the
/// scale (fragment shading), so steps are taken on the square root of the
/// time ratio. Decisions are made on the mean of a few frames, so one slow
/// frame (a load, a hiccup of the machine) moves nothing.
class ResolutionScaler {
public:
    struct Settings {
        int targetFps = 60;       ///< frames per second to hold; 0 never adapts [Limit: 0 .. 240]
        float floor = 0.4f;       ///< lowest scale adapting goes to [Limit: 0.25 .. 1]
        float fixedScale = 0.0f;  ///< > 0: always this scale, no adapting [Limit: 0 or 0.25 .. 1]
        float start = 1.0f;       ///< the scale of the first frames [Limit: floor .. 1]
    };

    explicit ResolutionScaler(Settings settings);

    /// Feeds one frame's duration from start to start [s]; returns the scale
    /// to draw the next frame at. [Limit: frameSeconds >= 0]
    float Update(double frameSeconds);
    /// The scale in effect [Limit: floor .. 1].
    float Scale() const { return scale_; }
    /// Holds `framesPerSecond` from now on (0 stops adapting, keeping the scale). [Limit: 0 .. 240]
    void SetTargetFps(int framesPerSecond);

    static constexpr int kWindow = 8;              ///< frames per decision
    static constexpr double kStallSeconds = 0.25;  ///< longer frames are stalls, not load, and are left out

private:
    Settings settings_;
    float scale_ = 1.0f;
    double sum_ = 0.0;
    int count_ = 0;
};

}  // namespace engine
