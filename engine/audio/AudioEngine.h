#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioSystem;
class Scene;

/// The process's sound output: one OpenAL device and context, the clip library
/// and the mixer. The application makes exactly one, before its scenes, and
/// attaches every scene it loads; a scene without one plays silently.
///
/// A silent engine (headless runs, or a machine without a sound device) opens
/// nothing and keeps the same API: sources still play, pause and finish on the
/// frame clock, clips are still read (so broken files are reported the same
/// way) and the mixer still holds its values.
class AudioEngine {
public:
    /// Opens the default output device. When there is none, logs one warning and
    /// returns a silent engine. `soundsDir`: where clips are read, e.g. "content/sounds".
    static std::unique_ptr<AudioEngine> Open(std::string soundsDir);
    /// An engine that opens no device at all.
    static std::unique_ptr<AudioEngine> Silent(std::string soundsDir);
    /// For tests and offline checks: a loopback device that mixes only when
    /// `Render` asks, into 32-bit float stereo at `sampleRate` Hz. Returns a silent
    /// engine when the OpenAL library has no loopback support. [Limit: 8000..192000]
    static std::unique_ptr<AudioEngine> OpenLoopback(std::string soundsDir, int sampleRate);

    /// Attached scenes go silent (their sources keep their state); then the device closes.
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// Whether a device is open (sound is really mixed).
    bool HasDevice() const;
    /// The device's name as OpenAL reports it; "" for a silent engine.
    const std::string& DeviceName() const;
    /// The master and group volumes.
    AudioMixer& Mixer() { return mixer_; }
    /// The master and group volumes, read-only.
    const AudioMixer& Mixer() const { return mixer_; }
    /// The clips of the sounds folder; with a device they carry device buffers.
    ClipLibrary& Clips() { return clips_; }

    /// Plays the sources of `scene` through this engine from now on (call once for
    /// each scene loaded, before or after its first frame; again is harmless).
    void Attach(Scene& scene);
    /// Scenes attached and not yet torn down.
    size_t AttachedSceneCount() const { return systems_.size(); }

    /// Loopback only: mixes `interleavedStereo.size() / 2` frames into it. Returns
    /// false (and leaves it untouched) on any other engine.
    bool Render(std::span<float> interleavedStereo);

private:
    friend class AudioSystem;
    struct Device;
    AudioEngine(std::unique_ptr<Device> device, std::string soundsDir);
    static std::unique_ptr<AudioEngine> Make(std::unique_ptr<Device> device, std::string soundsDir);
    void Remember(AudioSystem& system);
    void Forget(AudioSystem& system);
    void ReapplyGroups();

    std::unique_ptr<Device> device_;  // null when silent; declared first so it goes last
    ClipLibrary clips_;
    AudioMixer mixer_;
    std::vector<AudioSystem*> systems_;
};

}  // namespace engine
