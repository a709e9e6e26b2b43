#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

/// The process's volume controls: a master volume on everything heard, and named
/// groups ("Effects", "Music"), each a shared gain that multiplies the volume of
/// every source whose `group` it is. Owned by the AudioEngine; changes apply at once
/// to every playing source.
class AudioMixer {
public:
    /// Sets the master volume (the listener's gain). [Limit: 0..1, clamped]
    void SetMasterVolume(float volume);
    /// The master volume. [0..1]
    float MasterVolume() const { return master_; }
    /// Sets the gain of group `group`; a group exists from its first mention. [Limit: 0..1, clamped]
    void SetGroupVolume(std::string_view group, float volume);
    /// The gain of `group`: 1 for "" (no group) and for a group never set. [0..1]
    float GroupVolume(std::string_view group) const;

private:
    friend class AudioEngine;
    AudioMixer(bool hasListener, std::function<void()> groupsChanged);

    bool hasListener_;
    std::function<void()> groupsChanged_;
    float master_ = 1.0f;
    std::map<std::string, float, std::less<>> groups_;
};

}  // namespace engine
