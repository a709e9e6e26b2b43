/*
 * Plays effects from a table of Sound records and holds vibrations behind a lockout flag. OnCreate
 * gives each record that is set its own audio source on this object; Play finds a record by name,
 * draws its volume and pitch and starts that source. Vibrate sets isVibrating_ and schedules
 * ResetVibrate by name to clear it. The free functions at the end forward to the published manager
 * and do nothing without one.
 */
#include "game/effects/SoundHapticManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "game/core/Names.h"
#include "game/core/SaveKeys.h"
#include "game/effects/Sound.h"

namespace game {

namespace {

// A value spread by a relative variance: value x (1 + a), a in [-variance/2, +variance/2].
float Spread(float value, float variance, engine::Random& random) {
    // With value 0.75 and variance 0.1, a lies between -0.05 and 0.05, so the result runs from
    // 0.7125 to 0.7875.
    return value * (1.0f + random.Range(-variance / 2.0f, variance / 2.0f));
}

// The device's vibration service. On a desktop without a vibrator the debug
// pulse stands in for one, so the feedback can still be seen.
engine::Haptics* Vibrator(const engine::Scene& scene) {
    const engine::Devices* devices = scene.FindSystem<engine::Devices>();
    engine::Haptics* haptics = devices ? devices->haptics : nullptr;
    if (!haptics || !(haptics->HasVibrator() || haptics->DebugPulse())) return nullptr;
    return haptics;
}

}  // namespace

void SoundHapticManager::RegisterFields(engine::Fields<SoundHapticManager>& f) {
    f.Add("bgAS", &SoundHapticManager::bgAS);
    f.Add("sounds", &SoundHapticManager::sounds);
    f.Add("mixerGroup", &SoundHapticManager::mixerGroup);
    // The delayed call made in Vibrate refers to ResetVibrate by this name; if it did not run,
    // isVibrating_ would stay set and block later vibrations.
    f.Method(std::string(calls::kResetVibrate), &SoundHapticManager::ResetVibrate);
}

void SoundHapticManager::OnCreate() {
    GetScene().Publish(this);
    for (const engine::Ref<Sound>& record : sounds) {
        if (!record) continue;
        auto* source = Object().AddComponent<engine::AudioSource>();
        source->SetClip(record->clip);
        source->SetLoop(record->loop);
        source->SetGroup(mixerGroup);
        // PlayRecord plays through this source; a record without one stays silent.
        record->source = source;
    }
}

void SoundHapticManager::OnStart() {
    if (bgAS) bgAS->Object().SetActive(true);
}

void SoundHapticManager::OnDestroy() {
    GetScene().Withdraw(this);
}

void SoundHapticManager::Play(std::string_view name) {
    // With sound off the lookup is skipped, so even an unknown name goes on to Vibrate.
    if (save::ReadSoundOn(GetScene().Store())) {
        Sound* record = Find(name);
        if (!record) {
            engine::Log::Warning("Sound: " + std::string(name) + " not found!");
            return;
        }
        PlayRecord(*record);
    }
    Vibrate();
}

void SoundHapticManager::PlayRandomMoneySound() {
    // The upper bound is exclusive, hence the + 1: a count of 8 draws from 1 to 8.
    const int32_t n = GetScene().Rng().Range(1, effects::kMoneyCount + 1);
    Play(std::string(effects::kMoneyPrefix) + std::to_string(n));
}

void SoundHapticManager::Vibrate() {
    if (!CanVibrate()) return;
    // CanVibrate has just found a vibrator, so this second lookup is used without a null check.
    Vibrator(GetScene())->Vibrate(kVibrationMilliseconds);
    isVibrating_ = true;
    Invoke(calls::kResetVibrate, calls::kResetVibrateDelay);
}

void SoundHapticManager::ResetVibrate() { isVibrating_ = false; }

void SoundHapticManager::Audio_On() { SetMasterVolume(1.0f); }

void SoundHapticManager::Audio_Off() { SetMasterVolume(0.0f); }

void SoundHapticManager::PlayBG() {
    if (!bgAS || bgAS->IsPlaying()) return;
    if (bgAS->IsPaused())
        bgAS->Resume();
    else
        bgAS->Play();
}

void SoundHapticManager::PauseBG() {
    if (bgAS && bgAS->IsPlaying()) bgAS->Pause();
}

Sound* SoundHapticManager::Find(std::string_view name) const {
    // The first match in table order wins, so a later record with the same name is not reached.
    for (const engine::Ref<Sound>& record : sounds)
        if (record && record->name == name) return record.Get();
    return nullptr;
}

void SoundHapticManager::PlayRecord(Sound& record) {
    engine::AudioSource* source = record.source.Get();
    if (!source) return;
    engine::Random& random = GetScene().Rng();
    // Volume is drawn before pitch, so a seeded run repeats both.
    const float volume = Spread(record.volume, record.volumeVariance, random);
    const float pitch = Spread(record.pitch, record.pitchVariance, random);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    source->Play();
}

bool SoundHapticManager::CanVibrate() const {
    // Requests during the lockout are dropped, not queued; the haptic setting is read only once a
    // vibrator is found.
    if (isVibrating_ || !Vibrator(GetScene())) return false;
    return save::ReadHapticOn(GetScene().Store());
}

void SoundHapticManager::SetMasterVolume(float volume) {
    if (engine::AudioEngine* audio = GetScene().GetServices().audio) audio->Mixer().SetMasterVolume(volume);
}

void RequestVibration(const engine::Scene& scene) {
    if (SoundHapticManager* manager = SoundHapticManager::In(scene)) manager->Vibrate();
}

void PlayEffect(const engine::Scene& scene, std::string_view name) {
    if (SoundHapticManager* manager = SoundHapticManager::In(scene)) manager->Play(name);
}

}  // namespace game
