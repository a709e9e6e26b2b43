/*
 * Opens an OpenAL device, or falls back to none, and ties it to the clip library, the mixer and
 * the attached scenes' audio systems. Open, OpenLoopback and Silent all end in Make, and a null
 * Device is what marks an engine as silent. A group volume change travels from the mixer through
 * ReapplyGroups to each remembered system. Teardown runs the other way: systems are detached
 * first, then the clips release their buffers, and the device closes last.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cassert>

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>  // loopback rendering, for tests
#define LAYOVER_AL_LOOPBACK 1
#endif

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace engine {

/// The OpenAL objects behind a non-silent engine.
struct AudioEngine::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
#ifdef LAYOVER_AL_LOOPBACK
    LPALCRENDERSAMPLESSOFT render = nullptr;  // set for loopback devices only
#endif
    std::string name;

    // Makes a context on `opened` current and sets what every source relies on:
    // sounds are not placed in space, so no distance attenuation.
    bool Start(ALCdevice* opened, const ALCint* attributes) {
        // The current context is process-wide, so a second engine with a device would take it over
        // from the first.
        assert(!alcGetCurrentContext() && "one AudioEngine with a device per process");
        // Both handles are stored before anything can fail, so when Start returns false the
        // destructor still releases whatever was opened.
        device = opened;
        context = alcCreateContext(opened, attributes);
        if (!context || !alcMakeContextCurrent(context)) return false;
        alDistanceModel(AL_NONE);
        const ALCchar* specifier = alcGetString(opened, ALC_DEVICE_SPECIFIER);
        name = specifier ? specifier : "";
        return true;
    }

    ~Device() {
        // A context must not be current when it is destroyed, and the device can close only after
        // its contexts are gone.
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

// device_ is declared first and so is initialised first, which lets the clips and the mixer test
// it here. The callback captures this, which stays valid because the engine can be neither copied
// nor moved.
AudioEngine::AudioEngine(std::unique_ptr<Device> device, std::string soundsDir)
    : device_(std::move(device)),
      clips_(std::move(soundsDir), device_ != nullptr),
      mixer_(device_ != nullptr, [this] { ReapplyGroups(); }) {}

AudioEngine::~AudioEngine() {
    // Scenes may outlive the engine: their sources go silent and keep their state.
    while (!systems_.empty()) systems_.back()->SetEngine(nullptr);
}

std::unique_ptr<AudioEngine> AudioEngine::Make(std::unique_ptr<Device> device, std::string soundsDir) {
    return std::unique_ptr<AudioEngine>(new AudioEngine(std::move(device), std::move(soundsDir)));
}

std::unique_ptr<AudioEngine> AudioEngine::Silent(std::string soundsDir) {
    return Make(nullptr, std::move(soundsDir));
}

std::unique_ptr<AudioEngine> AudioEngine::Open(std::string soundsDir) {
    auto device = std::make_unique<Device>();
    ALCdevice* opened = alcOpenDevice(nullptr);
    // If Start fails, the local Device closes what was opened when this function returns.
    if (!opened || !device->Start(opened, nullptr)) {
        Log::Warning("audio: no sound device could be opened; the game plays silently");
        return Silent(std::move(soundsDir));
    }
    Log::Info("audio: playing on \"" + device->name + "\"");
    return Make(std::move(device), std::move(soundsDir));
}

std::unique_ptr<AudioEngine> AudioEngine::OpenLoopback(std::string soundsDir, int sampleRate) {
#ifndef LAYOVER_AL_LOOPBACK
    (void)sampleRate;
    return Silent(std::move(soundsDir));  // the browser's OpenAL has no loopback device
#else
    // These are extension functions, so they are looked up at run time; if either is absent, no
    // device is opened and the engine is silent.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* opened = open && render ? open(nullptr) : nullptr;
    if (!opened) return Silent(std::move(soundsDir));
    auto device = std::make_unique<Device>();
    device->render = render;
    // A zero-terminated list of key and value pairs. Stereo float has to match the buffer that
    // Render fills.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, 0};
    if (!device->Start(opened, attributes)) return Silent(std::move(soundsDir));
    return Make(std::move(device), std::move(soundsDir));
#endif
}

bool AudioEngine::HasDevice() const { return device_ != nullptr; }

const std::string& AudioEngine::DeviceName() const {
    static const std::string kSilent;
    return device_ ? device_->name : kSilent;
}

void AudioEngine::Attach(Scene& scene) { scene.GetSystem<AudioSystem>().SetEngine(this); }

bool AudioEngine::Render(std::span<float> interleavedStereo) {
#ifdef LAYOVER_AL_LOOPBACK
    if (!device_ || !device_->render) return false;
    // The count is in frames of two floats: a span of 1024 floats asks for 512 frames.
    device_->render(device_->device, interleavedStereo.data(), static_cast<ALCsizei>(interleavedStereo.size() / 2));
    return true;
#else
    (void)interleavedStereo;
    return false;
#endif
}

void AudioEngine::Remember(AudioSystem& system) { systems_.push_back(&system); }

void AudioEngine::Forget(AudioSystem& system) { std::erase(systems_, &system); }

void AudioEngine::ReapplyGroups() {
    for (AudioSystem* system : systems_) system->ReapplyGains();
}

}  // namespace engine
