/*
 * Plays a clip through an OpenAL voice, or, where there is none, by moving a cursor along it on
 * the frame clock. Play resolves the clip name, tries to take a voice and starts it at cursor_;
 * after that the system calls Update each late step to send changed settings, hold loops while
 * time stands still and notice the end. The position comes from the device while the voice is
 * playing or paused, and from cursor_ otherwise. A voice outlives the end of its clip and goes
 * back in OnDisable or SaveAndRelease.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 4.0f;

float ClampVolume(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN reads as 0
// NaN and infinity give normal speed, as std::clamp would let a NaN through. The lower bound above
// zero keeps a silent one-shot moving towards its end.
float ClampPitch(float p) { return std::isfinite(p) ? std::clamp(p, kMinPitch, kMaxPitch) : 1.0f; }

ALint VoiceState(ALuint voice) {
    ALint state = AL_INITIAL;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

void AudioSource::RegisterFields(Fields<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip);
    f.Add("loop", &AudioSource::loop);
    f.Add("volume", &AudioSource::volume);
    f.Add("pitch", &AudioSource::pitch);
    f.Add("playOnStart", &AudioSource::playOnStart);
    f.Add("group", &AudioSource::group);
    f.Method("Play", &AudioSource::Play);
    f.Method("Stop", &AudioSource::Stop);
}

// --- lifecycle ------------------------------------------------------------------

void AudioSource::OnEnable() {
    system_ = &GetScene().GetSystem<AudioSystem>();
    system_->Add(*this);
    // On the first enable started_ is still false and OnStart does the playing, so the clip is not
    // started twice.
    if (started_ && playOnStart) Play();
}

void AudioSource::OnStart() {
    started_ = true;
    if (playOnStart) Play();
}

void AudioSource::OnDisable() {
    Stop();
    ReleaseVoice();
    if (system_) system_->Remove(*this);
    system_ = nullptr;
    clip_ = nullptr;  // the next scene or engine has its own clips
}

// --- control --------------------------------------------------------------------

void AudioSource::Play() {
    if (!system_ || !ResolveClip()) return;
    state_ = State::Playing;
    cursor_ = 0.0;
    // Decided here rather than in the next Update, so a loop started in a paused game is not heard
    // for a moment first.
    held_ = ShouldHold();
    if (TakeVoice()) StartVoice();
}

void AudioSource::Pause() {
    if (state_ != State::Playing) return;
    cursor_ = PlaybackSeconds();
    state_ = State::Paused;
    // A held voice is already paused or was never started. The hold ends with the playing state,
    // and Resume works it out afresh.
    if (voice_ && !held_) alSourcePause(voice_);
    held_ = false;
}

void AudioSource::Resume() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    held_ = ShouldHold();
    if (voice_ && !held_) alSourcePlay(voice_);
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    held_ = false;
    cursor_ = 0.0;
    // Rewinding leaves the voice in AL_INITIAL, not AL_STOPPED, which VoiceHasEnded would take for
    // a clip that ran out.
    if (voice_) alSourceRewind(voice_);
}

bool AudioSource::IsPlaying() const {
    if (state_ != State::Playing) return false;
    return !(voice_ && !held_ && VoiceHasEnded());
}

// --- settings -------------------------------------------------------------------

void AudioSource::SetVolume(float value) {
    volume = value;
    ApplySettings();
}

void AudioSource::SetPitch(float value) {
    pitch = value;
    ApplySettings();
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    ApplySettings();
}

void AudioSource::SetGroup(std::string name) {
    group = std::move(name);
    ApplySettings();
}

void AudioSource::SetClip(std::string name) {
    if (name == clip) return;
    if (state_ != State::Stopped) Stop();
    clip = std::move(name);
    clip_ = nullptr;
}

double AudioSource::PlaybackSeconds() const {
    if (state_ == State::Stopped) return 0.0;
    if (voice_) {
        const ALint state = VoiceState(voice_);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALfloat seconds = 0.0f;
            alGetSourcef(voice_, AL_SEC_OFFSET, &seconds);
            return seconds;
        }
    }
    return cursor_;  // silent, or a voice not started yet (held, or waiting to resume)
}

// Volume 0.5 in a group at 0.5 gives 0.25. The master volume is not part of this, being the
// listener's gain.
float AudioSource::OutputGain() const { return ClampVolume(volume) * (system_ ? system_->GroupGain(group) : 1.0f); }

void AudioSource::ApplySettings() {
    if (!voice_) return;
    const float gain = OutputGain();
    if (gain != appliedGain_) alSourcef(voice_, AL_GAIN, appliedGain_ = gain);
    const float speed = ClampPitch(pitch);
    if (speed != appliedPitch_) alSourcef(voice_, AL_PITCH, appliedPitch_ = speed);
    if (static_cast<int>(loop) != appliedLoop_) {
        appliedLoop_ = loop;
        alSourcei(voice_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

// --- per frame, from the system -------------------------------------------------

void AudioSource::Update(double frameSeconds, bool timeStopped) {
    ApplySettings();
    // Switching `loop` off during a hold makes this false, so the voice is released and plays on
    // to its end.
    ApplyHold(state_ == State::Playing && loop && timeStopped);
    if (state_ != State::Playing) return;
    if (!voice_)
        AdvanceSilently(frameSeconds);
    else if (!held_ && VoiceHasEnded())
        Finish();
}

void AudioSource::ApplyHold(bool hold) {
    if (hold == held_) return;
    held_ = hold;
    if (!voice_) return;
    if (hold)
        alSourcePause(voice_);
    else
        alSourcePlay(voice_);
}

void AudioSource::AdvanceSilently(double frameSeconds) {
    if (held_ || !clip_) return;
    const double length = clip_->Seconds();
    cursor_ += frameSeconds * ClampPitch(pitch);
    // A loop keeps its overshoot: in a 2 s clip a cursor of 2.1 goes on at 0.1, also after a frame
    // longer than the clip.
    if (cursor_ < length) return;
    if (loop)
        cursor_ = std::fmod(cursor_, length);
    else
        Finish();
}

void AudioSource::SaveAndRelease() {
    // A one-shot that ended since the last Update must be finished first. Its stopped voice no
    // longer gives a position, so Restore would play it again from the old cursor_.
    if (state_ == State::Playing && voice_ && !held_ && VoiceHasEnded()) Finish();
    cursor_ = PlaybackSeconds();
    ReleaseVoice();
    clip_ = nullptr;
}

void AudioSource::Restore() {
    if (state_ == State::Stopped) return;
    if (!ResolveClip()) {
        Finish();
        return;
    }
    if (state_ == State::Playing) held_ = ShouldHold();
    // A paused source also gets its voice back, set to cursor_ but not started, so that Resume has
    // something to play.
    if (TakeVoice()) StartVoice();
}

// --- the device voice -----------------------------------------------------------

const AudioClip* AudioSource::ResolveClip() {
    // The name is compared because the `clip` field can be written without SetClip. A failed
    // lookup leaves clip_ null and is tried again next time.
    if (clip_ && clipName_ == clip) return clip_;
    clipName_ = clip;
    clip_ = clip.empty() || !system_ ? nullptr : system_->FindClip(clip, *this);
    return clip_;
}

bool AudioSource::TakeVoice() {
    if (voice_) return true;
    if (!system_ || !system_->HasDevice() || !clip_ || !clip_->buffer) return false;
    // Clears any earlier error, so the check below speaks for alGenSources alone.
    alGetError();
    ALuint voice = 0;
    alGenSources(1, &voice);
    if (alGetError() != AL_NO_ERROR) {
        system_->ReportNoVoices(*this);
        return false;
    }
    voice_ = voice;
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(voice, AL_ROLLOFF_FACTOR, 0.0f);
    appliedGain_ = appliedPitch_ = -1.0f;
    appliedLoop_ = -1;
    boundBuffer_ = 0;
    return true;
}

void AudioSource::ReleaseVoice() {
    if (!voice_) return;
    ALuint voice = voice_;
    // OpenAL refuses a buffer change on a playing or paused source, so the stop comes first.
    // Detaching the buffer lets its owner delete it later.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    alDeleteSources(1, &voice);
    voice_ = 0;
    boundBuffer_ = 0;
}

void AudioSource::BindBuffer() {
    if (clip_->buffer == boundBuffer_) return;
    alSourcei(voice_, AL_BUFFER, static_cast<ALint>(clip_->buffer));
    boundBuffer_ = clip_->buffer;
}

// Starts the voice at `cursor_` (from the top after Play), or leaves it ready
// there when the source is paused or held.
void AudioSource::StartVoice() {
    // Must precede BindBuffer, which may not swap the buffer of a playing or paused voice.
    alSourceRewind(voice_);
    BindBuffer();
    ApplySettings();
    if (cursor_ > 0.0) alSourcef(voice_, AL_SEC_OFFSET, static_cast<ALfloat>(cursor_));
    if (state_ == State::Playing && !held_) alSourcePlay(voice_);
}

bool AudioSource::VoiceHasEnded() const { return VoiceState(voice_) == AL_STOPPED; }

// Unlike Stop, this leaves the voice alone: it has run out already, or there is none.
void AudioSource::Finish() {
    state_ = State::Stopped;
    held_ = false;
    cursor_ = 0.0;
}

bool AudioSource::ShouldHold() const { return loop && GetScene().Time().timeScale == 0.0f; }

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Register<AudioSource>(); }

}  // namespace engine
