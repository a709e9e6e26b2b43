#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace game {

class Sound;

/// The scene's one player of named sound effects and short vibrations, both
/// obeying the player's "SoundState" and "HapticState" settings, read anew for
/// every request. Also starts, pauses and resumes the music and sets the master volume.
class SoundHapticManager final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SoundHapticManager";
    /// Scene fields: bgAS, sounds, mixerGroup; method "ResetVibrate".
    static void RegisterFields(engine::Fields<SoundHapticManager>& f);

    /// The manager published in `scene`; null when the scene has none.
    static SoundHapticManager* In(const engine::Scene& scene) { return scene.Published<SoundHapticManager>(); }

    /// Length of one vibration. [ms]
    static constexpr int kVibrationMilliseconds = 20;

    engine::Ref<engine::AudioSource> bgAS;      ///< the background music
    std::vector<engine::Ref<Sound>> sounds;     ///< the effect table, in scene order
    std::string mixerGroup;                     ///< output group of every effect source ("Effects")

    /// Plays the effect `name` (with sound on) with its volume and pitch spread, then
    /// requests a vibration. An unknown name logs a warning and vibrates not.
    void Play(std::string_view name);
    /// Plays "money_1" to "money_8", each equally likely.
    void PlayRandomMoneySound();
    /// Vibrates 20 ms unless haptics are off, there is no vibrator, or a vibration
    /// started less than 0.1 game seconds ago.
    void Vibrate();
    /// Ends the vibration lockout (the delayed call "ResetVibrate").
    void ResetVibrate();
    /// True during the 0.1 s lockout after a vibration.
    bool IsVibrating() const { return isVibrating_; }
    /// Master volume 1.
    void Audio_On();
    /// Master volume 0.
    void Audio_Off();
    /// Plays the music if it is not playing; a paused one resumes.
    void PlayBG();
    /// Pauses the music if it is playing.
    void PauseBG();

    /// Publishes itself in the scene and gives every record its audio source.
    void OnCreate() override;
    /// Switches the music's object on.
    void OnStart() override;
    /// Withdraws itself.
    void OnDestroy() override;

private:
    Sound* Find(std::string_view name) const;
    void PlayRecord(Sound& record);
    bool CanVibrate() const;
    void SetMasterVolume(float volume);

    bool isVibrating_ = false;
};

/// Requests one vibration from the manager of `scene`, when there is one.
void RequestVibration(const engine::Scene& scene);
/// Plays the effect `name` through the manager of `scene`, when there is one.
void PlayEffect(const engine::Scene& scene, std::string_view name);

}  // namespace game
