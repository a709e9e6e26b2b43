#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class AudioEngine;
class AudioSource;
class ClipLibrary;
class Scene;
struct AudioClip;

/// The audio sources of one scene and the engine they play through. Each late
/// step it applies field changes, holds looping sources while game time stands
/// still, notices one-shots that have ended and, when silent, moves each playing
/// source along its clip on the frame clock.
///
/// Without an engine (a scene never attached, or a headless run) everything is
/// silent but keeps its state; clips are then read from `<contentDir>/sounds`.
class AudioSystem final : public SceneSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Audio;  ///< its place in the frame loop
    explicit AudioSystem(Scene& scene);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Plays this scene's sources through `engine` from now on; nullptr goes silent.
    /// Playing sources carry on from where they are.
    void SetEngine(AudioEngine* engine);
    /// The engine sources play through, or nullptr.
    AudioEngine* Engine() const { return engine_; }
    /// Whether sources are really mixed (an engine with an open device).
    bool HasDevice() const;
    /// Sources enabled in this scene.
    size_t SourceCount() const { return sources_.size(); }

    /// Brings every source up to date for this frame (see the class comment).
    void LateStep(float seconds) override;

private:
    friend class AudioSource;
    friend class AudioEngine;

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    /// The clip `name` for `requester`; warns once per clip name when it cannot be read.
    const AudioClip* FindClip(const std::string& name, const AudioSource& requester);
    float GroupGain(std::string_view group) const;
    ClipLibrary& Clips();
    void ReapplyGains();
    /// Warns once per scene that the device has no free voices.
    void ReportNoVoices(const AudioSource& requester);

    Scene& scene_;
    AudioEngine* engine_ = nullptr;
    std::vector<AudioSource*> sources_;
    std::unique_ptr<ClipLibrary> silentClips_;
    std::set<std::string, std::less<>> reportedClips_;
    bool reportedNoVoices_ = false;
};

}  // namespace engine
