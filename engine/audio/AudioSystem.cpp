/*
 * Links the sources of one scene to an audio engine, or to silence when there is none. Sources add
 * and remove themselves as they are enabled and disabled, and LateStep hands each one the unscaled
 * frame time. In return they ask here for clips, group gains and whether a device is open.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace engine {

AudioSystem::AudioSystem(Scene& scene) : scene_(scene) {
    if (AudioEngine* engine = scene.GetServices().audio) SetEngine(engine);
}

AudioSystem::~AudioSystem() {
    if (engine_) engine_->Forget(*this);
}

void AudioSystem::SetEngine(AudioEngine* engine) {
    if (engine == engine_) return;
    // Sources give back voices and clips while the old engine is still attached. Restore needs the
    // new one in place, because it looks up clips and takes voices through engine_.
    for (AudioSource* source : sources_) source->SaveAndRelease();
    if (engine_) engine_->Forget(*this);
    engine_ = engine;
    if (engine_) engine_->Remember(*this);
    for (AudioSource* source : sources_) source->Restore();
}

bool AudioSystem::HasDevice() const { return engine_ && engine_->HasDevice(); }

void AudioSystem::LateStep(float /*seconds*/) {
    // Sound runs on the frame clock, not on game time: a slowed game does not
    // slow its music.
    const Clock& clock = scene_.Time();
    const bool timeStopped = clock.timeScale == 0.0f;
    for (AudioSource* source : sources_) source->Update(clock.unscaledDeltaTime, timeStopped);
}

void AudioSystem::Add(AudioSource& source) { sources_.push_back(&source); }

void AudioSystem::Remove(AudioSource& source) { std::erase(sources_, &source); }

const AudioClip* AudioSystem::FindClip(const std::string& name, const AudioSource& requester) {
    ClipLibrary& clips = Clips();
    if (const AudioClip* clip = clips.Get(name)) return clip;
    // insert reports true for a new name only, and the set outlives an engine change, so a later
    // engine does not repeat the warning.
    if (reportedClips_.insert(name).second)
        Log::Warning("audio: " + requester.Object().Path() + " cannot play clip \"" + name +
                     "\": " + clips.ErrorFor(name));
    return nullptr;
}

float AudioSystem::GroupGain(std::string_view group) const {
    return engine_ ? engine_->Mixer().GroupVolume(group) : 1.0f;
}

ClipLibrary& AudioSystem::Clips() {
    if (engine_) return engine_->Clips();
    // Made on first need and then kept, so a scene that always has an engine never builds it.
    if (!silentClips_) {
        const std::string& content = scene_.GetServices().contentDir;
        silentClips_ = std::make_unique<ClipLibrary>((content.empty() ? "content" : content) + "/sounds", false);
    }
    return *silentClips_;
}

void AudioSystem::ReapplyGains() {
    for (AudioSource* source : sources_) source->ApplySettings();
}

void AudioSystem::ReportNoVoices(const AudioSource& requester) {
    if (reportedNoVoices_) return;
    reportedNoVoices_ = true;
    Log::Warning("audio: the sound device has no free voice for " + requester.Object().Path() +
                 "; such sources play silently");
}

}  // namespace engine
