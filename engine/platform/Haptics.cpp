/*
 * Starts one vibration at a time on an SDL rumble device or through the browser, and keeps its
 * timing whether or not hardware plays it. The constructor picks the output, Vibrate starts two
 * countdowns, and Tick must run them down: without it the first vibration never ends and later
 * requests are refused.
 */
#include "engine/platform/Haptics.h"

#include <algorithm>

#include <SDL.h>

#include "engine/platform/Browser.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr int kMaxMilliseconds = 5000;
constexpr float kMinPulseSeconds = 0.2f;  // a 20 ms buzz would flash too briefly to see

}  // namespace

/// The opened SDL device and the subsystem reference it holds.
struct Haptics::Device {
    SDL_Haptic* haptic = nullptr;
    std::string name;

    // Made only after SDL's haptic subsystem started, so the reference is given back even when no
    // device opened.
    ~Device() {
        if (haptic) SDL_HapticClose(haptic);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }

    // Keeps the first device whose rumble also initialises; others are closed before the next is
    // tried.
    bool OpenFirstRumble() {
        for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (!h) continue;
            if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                haptic = h;
                const char* deviceName = SDL_HapticName(i);
                name = deviceName ? deviceName : "haptic device";
            } else {
                SDL_HapticClose(h);
            }
        }
        return haptic != nullptr;
    }
};

Haptics::Haptics(HapticsOptions options)
    : strength_(std::clamp(options.strength, 0.0f, 1.0f)), debugPulse_(options.debugPulse) {
    if (!options.useDevice) return;
    if (browser::Running()) {
        browserVibrator_ = browser::CanVibrate();
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info(std::string("no haptics: ") + SDL_GetError());
        return;
    }
    device_ = std::make_unique<Device>();
    if (!device_->OpenFirstRumble()) device_.reset();
}

Haptics::~Haptics() = default;

bool Haptics::HasVibrator() const { return device_ != nullptr || browserVibrator_; }

std::string Haptics::DeviceName() const {
    if (browserVibrator_) return "browser vibration";
    return device_ ? device_->name : std::string();
}

// A 20 ms request blocks others for 0.02 s but flashes for 0.2 s, so a later request can restart a
// flash still fading.
bool Haptics::Vibrate(int milliseconds) {
    if (!enabled_ || IsVibrating()) return false;
    const int length = std::clamp(milliseconds, 1, kMaxMilliseconds);
    remainingSeconds_ = float(length) / 1000.0f;
    pulseSeconds_ = pulseLeft_ = std::max(remainingSeconds_, kMinPulseSeconds);
    ++count_;
    if (device_) SDL_HapticRumblePlay(device_->haptic, strength_, Uint32(length));
    if (browserVibrator_) browser::Vibrate(length);
    return true;
}

void Haptics::Tick(float realSeconds) {
    // A negative step counts as zero, so the countdowns never grow.
    const float step = std::max(realSeconds, 0.0f);
    remainingSeconds_ = std::max(remainingSeconds_ - step, 0.0f);
    pulseLeft_ = std::max(pulseLeft_ - step, 0.0f);
}

// With 0.05 s left of a 0.2 s pulse this gives 0.25.
float Haptics::PulseStrength() const {
    if (!debugPulse_ || pulseSeconds_ <= 0.0f) return 0.0f;
    return pulseLeft_ / pulseSeconds_;
}

}  // namespace engine
