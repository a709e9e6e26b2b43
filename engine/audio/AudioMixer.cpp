/*
 * Holds the master volume and the named group volumes. The master goes straight to the OpenAL
 * listener, while a group change is only announced through the callback, leaving its owner to
 * update the sources.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>

#include <AL/al.h>

namespace engine {

AudioMixer::AudioMixer(bool hasListener, std::function<void()> groupsChanged)
    : hasListener_(hasListener), groupsChanged_(std::move(groupsChanged)) {}

void AudioMixer::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (hasListener_) alListenerf(AL_GAIN, master_);
}

void AudioMixer::SetGroupVolume(std::string_view group, float volume) {
    if (group.empty()) return;  // "" is "no group", fixed at 1
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    auto it = groups_.find(group);
    // A new group starts at 1, the value GroupVolume reports for unknown names, so setting it to 1
    // triggers no callback.
    if (it == groups_.end()) it = groups_.emplace(std::string(group), 1.0f).first;
    // Compares the clamped value: asking for 1.5 when the group is at 1 changes nothing.
    if (it->second == clamped) return;
    it->second = clamped;
    if (groupsChanged_) groupsChanged_();
}

float AudioMixer::GroupVolume(std::string_view group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? 1.0f : it->second;
}

}  // namespace engine
