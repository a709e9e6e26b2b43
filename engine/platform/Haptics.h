#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// How the vibration service starts.
struct HapticsOptions {
    bool useDevice = true;    ///< Opens SDL's first rumble-capable haptic device (phone vibrator, gamepad); off in tests.
    bool debugPulse = false;  ///< Shows each vibration as a brief flash at the screen's edges.
    float strength = 0.75f;   ///< Rumble strength handed to the device. [Limit: 0..1]
};

/// Vibration for the player's device through SDL's haptic API. A machine without
/// a vibrator reports none and vibrates silently (the lockout and the debug pulse
/// still run, so they can be seen and tested). Needs no window: it starts SDL's
/// haptic subsystem by itself and never fails hard when it is missing.
///
/// One vibration at a time: a request while one still runs is dropped, so a
/// burst of calls in consecutive steps buzzes once.
class Haptics {
public:
    explicit Haptics(HapticsOptions options = {});
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    /// True when a device that can vibrate was opened.
    bool HasVibrator() const;
    /// The opened device's name, or "" without one.
    std::string DeviceName() const;

    /// Vibrates for `milliseconds` (clamped to 1..5000). Returns false without effect
    /// while disabled or while the previous vibration still runs.
    bool Vibrate(int milliseconds);
    /// Advances the service's clock by real (unscaled) seconds; the window loop calls it every frame. [Limit: >= 0]
    void Tick(float realSeconds);
    /// True while a vibration runs (whether or not a device plays it).
    bool IsVibrating() const { return remainingSeconds_ > 0.0f; }
    /// Vibrations started so far.
    uint32_t VibrationCount() const { return count_; }

    /// The player's switch; off drops every request.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }
    /// Turns the debug screen pulse on or off.
    void SetDebugPulse(bool on) { debugPulse_ = on; }
    bool DebugPulse() const { return debugPulse_; }
    /// Strength of the debug pulse now, 1 as a vibration starts fading to 0; always 0 with the option off.
    float PulseStrength() const;

private:
    struct Device;

    std::unique_ptr<Device> device_;
    bool browserVibrator_ = false;  // a browser's vibration call stands in for a rumble device
    float strength_;
    bool enabled_ = true;
    bool debugPulse_;
    float remainingSeconds_ = 0.0f;
    float pulseSeconds_ = 0.0f;
    float pulseLeft_ = 0.0f;
    uint32_t count_ = 0;
};

}  // namespace engine
