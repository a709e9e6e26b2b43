#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class AudioSystem;
class ComponentRegistry;
struct AudioClip;

/// Plays one clip on its scene object. Sounds are not placed in space: every
/// source is heard at the same level wherever its object is.
///
/// Play() always starts the clip from its beginning, also when it is already
/// playing (a coin sound fired twice restarts). Volume, pitch, loop and group apply
/// live, through the setters at once or through the fields by the next late step.
/// Disabling or destroying the object stops the source and frees its device voice.
///
/// While game time stands still (time scale 0, e.g. under a rewarded video or
/// when the window loses focus) looping sources are held where they are and go
/// on when time moves again; one-shots still play, so screen clicks are heard in
/// a paused game. IsPlaying() stays true through such a hold.
class AudioSource final : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";
    static void RegisterFields(Fields<AudioSource>& f);

    std::string clip;          ///< Clip name in the sounds folder ("Click" -> Click.wav or Click.ogg); "" plays nothing.
    bool loop = false;         ///< Starts again at the end instead of stopping.
    float volume = 1.0f;       ///< The source's own gain. [Limit: 0..1, clamped]
    float pitch = 1.0f;        ///< Speed factor: 2 is an octave up and twice as fast. [Limit: 0.05..4, clamped]
    bool playOnStart = false;  ///< Plays when the component starts, and again each time it is re-enabled.
    std::string group;         ///< Mixer group whose gain multiplies `volume` ("Effects", "Music"); "" for none.

    /// Plays the clip from its start; restarts it if it is playing or paused.
    /// Without effect while the component is disabled or the clip cannot be read.
    void Play();
    /// Pauses a playing source where it is.
    void Pause();
    /// Continues a paused source from where it was paused.
    void Resume();
    /// Stops and rewinds.
    void Stop();
    /// Playing: from Play() until the clip ends (never, when looping), Stop() or Pause().
    bool IsPlaying() const;
    /// Paused by Pause() and not resumed, played or stopped since.
    bool IsPaused() const { return state_ == State::Paused; }
    /// Playing, but held because game time stands still.
    bool IsHeld() const { return held_; }

    /// Sets `volume` and applies it now. [Limit: 0..1, clamped]
    void SetVolume(float value);
    /// Sets `pitch` and applies it now. [Limit: 0.05..4, clamped]
    void SetPitch(float value);
    /// Sets `loop` and applies it now.
    void SetLoop(bool value);
    /// Sets `group` and applies the group's gain now.
    void SetGroup(std::string name);
    /// Changes the clip; stops the source first when it is playing or paused.
    void SetClip(std::string name);

    /// Position in the clip, seconds from its start at pitch 1; 0 when stopped. [0..clip length]
    double PlaybackSeconds() const;
    /// The gain sent to the device: clamped volume times the group's gain. [0..1]
    float OutputGain() const;
    /// The OpenAL source name while the source holds a device voice, else 0 (diagnostics, tests).
    uint32_t DeviceVoice() const { return voice_; }

    /// Joins the scene's AudioSystem; plays again if `playOnStart` and this is a re-enable.
    void OnEnable() override;
    /// Plays if `playOnStart`.
    void OnStart() override;
    /// Stops, frees the device voice and leaves the AudioSystem.
    void OnDisable() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };

    // Called by the system.
    void Update(double frameSeconds, bool timeStopped);
    void ApplySettings();
    /// Before the engine changes: keeps the position, gives the voice back.
    void SaveAndRelease();
    /// After the engine changed: carries on where SaveAndRelease left off.
    void Restore();

    const AudioClip* ResolveClip();
    bool TakeVoice();
    void ReleaseVoice();
    void BindBuffer();
    void StartVoice();
    void ApplyHold(bool hold);
    void AdvanceSilently(double frameSeconds);
    bool VoiceHasEnded() const;
    void Finish();
    bool ShouldHold() const;

    AudioSystem* system_ = nullptr;  // set while enabled
    const AudioClip* clip_ = nullptr;
    std::string clipName_;           // the name clip_ was resolved from
    uint32_t voice_ = 0;
    uint32_t boundBuffer_ = 0;
    State state_ = State::Stopped;
    bool held_ = false;
    bool started_ = false;
    double cursor_ = 0.0;            // seconds into the clip, kept while there is no voice
    float appliedGain_ = -1.0f;      // what the voice was last given; -1 forces a send
    float appliedPitch_ = -1.0f;
    int appliedLoop_ = -1;
};

/// Registers AudioSource for scene files.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
