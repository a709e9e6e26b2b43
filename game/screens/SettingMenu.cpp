/*
 * Keeps three switches and a frame rate in the scene's key-value store and pushes them to the
 * mixer, the haptics device and the frame limiter. The component holds no copy of a setting: a
 * switch reads the store, writes the opposite and hands the result to the matching Show method,
 * which updates image and device together. OnStart sends the stored values through the same
 * methods before it connects the buttons, so startup and clicks apply a setting in one way.
 */
#include "game/screens/SettingMenu.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Devices.h"
#include "engine/platform/FrameRateLimit.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Widgets.h"
#include "game/core/SaveKeys.h"
#include "game/effects/SoundHapticManager.h"
#include "game/screens/ItemButton.h"

namespace game {

namespace {

// An unset image is skipped, so a scene can leave it out and the setting still takes effect.
void Show(const engine::Ref<engine::Image>& image, bool shown) {
    if (image) image->Object().SetActive(shown);
}

// A frame-rate button shows its highlight while its rate is the chosen one.
void MarkChosen(const engine::Ref<engine::Button>& button, bool chosen) {
    if (!button) return;
    // The highlight is found by name under the button; a button without such a child still chooses
    // its rate but shows no mark.
    if (engine::SceneObject* highlight = button->Object().FindChild(ItemButton::kHighlightName)) highlight->SetActive(chosen);
}

}  // namespace

void SettingMenu::RegisterFields(engine::Fields<SettingMenu>& f) {
    f.Add("soundImgOff", &SettingMenu::soundImgOff);
    f.Add("hapticImgOff", &SettingMenu::hapticImgOff);
    f.Add("musicImgOff", &SettingMenu::musicImgOff);
    f.Add("soundButton", &SettingMenu::soundButton);
    f.Add("hapticButton", &SettingMenu::hapticButton);
    f.Add("musicButton", &SettingMenu::musicButton);
    f.Add("frameRate30Button", &SettingMenu::frameRate30Button);
    f.Add("frameRate60Button", &SettingMenu::frameRate60Button);
    f.Add("settingsPanel", &SettingMenu::settingsPanel);
    f.Add("openButton", &SettingMenu::openButton);
    f.Add("closeButton", &SettingMenu::closeButton);
}

void SettingMenu::OnStart() {
    DefaultAudioFunction();
    DefaultHapticFunction();
    DefaultMusicAndFrameRate();
    ConnectButtons();
}

// The store keeps "on" while the Show methods take "off", hence the negation here and in the two
// methods below.
void SettingMenu::DefaultAudioFunction() { ShowSoundOff(!save::ReadSoundOn(GetScene().Store())); }

void SettingMenu::DefaultHapticFunction() { ShowHapticOff(!save::ReadHapticOn(GetScene().Store())); }

void SettingMenu::DefaultMusicAndFrameRate() {
    ShowMusicOff(!save::ReadMusicOn(GetScene().Store()));
    ApplyFrameRate(FrameRate());
}

void SettingMenu::AudioFunction() {
    const bool on = !save::ReadSoundOn(GetScene().Store());
    save::WriteSoundOn(GetScene().Store(), on);
    ShowSoundOff(!on);
}

void SettingMenu::HapticFunction() {
    const bool on = !save::ReadHapticOn(GetScene().Store());
    // Stored and enabled before the vibration is requested; asked for earlier, it would meet a
    // setting or device that is still off.
    save::WriteHapticOn(GetScene().Store(), on);
    ShowHapticOff(!on);
    if (on) RequestVibration(GetScene());  // the player feels what was switched on
}

void SettingMenu::MusicFunction() {
    const bool on = !save::ReadMusicOn(GetScene().Store());
    save::WriteMusicOn(GetScene().Store(), on);
    ShowMusicOff(!on);
}

void SettingMenu::ChooseFrameRate(int32_t framesPerSecond) {
    if (framesPerSecond != kLowFrameRate && framesPerSecond != kHighFrameRate) return;
    // The fallback 0 matches neither rate, so a first choice of 60 is written even though
    // FrameRate already reports 60 by default. Choosing the stored rate again skips the write.
    if (save::ReadFrameRate(GetScene().Store(), 0) != framesPerSecond)
        save::WriteFrameRate(GetScene().Store(), framesPerSecond);
    ApplyFrameRate(framesPerSecond);
}

int32_t SettingMenu::FrameRate() const {
    const int32_t stored = save::ReadFrameRate(GetScene().Store(), kHighFrameRate);
    // The fallback above covers a missing value, this line an unexpected one: a stored 45 reads as
    // 60. The store itself is left unchanged.
    return stored == kLowFrameRate ? kLowFrameRate : kHighFrameRate;
}

void SettingMenu::ShowSoundOff(bool off) {
    Show(soundImgOff, off);
    // Master and music group volumes are set separately, so switching sound off and on again
    // leaves the music choice as it was.
    if (engine::AudioEngine* audio = GetScene().GetServices().audio) audio->Mixer().SetMasterVolume(off ? 0.0f : 1.0f);
}

void SettingMenu::ShowHapticOff(bool off) {
    Show(hapticImgOff, off);
    // Either the device system or its haptics may be absent; the image still follows the setting
    // then.
    const auto* devices = GetScene().FindSystem<engine::Devices>();
    if (devices && devices->haptics) devices->haptics->SetEnabled(!off);
}

void SettingMenu::ShowMusicOff(bool off) {
    Show(musicImgOff, off);
    if (engine::AudioEngine* audio = GetScene().GetServices().audio)
        audio->Mixer().SetGroupVolume(kMusicGroup, off ? 0.0f : 1.0f);
}

void SettingMenu::ApplyFrameRate(int32_t framesPerSecond) {
    // Both callers pass only 30 or 60, so exactly one comparison below is true, and marking one
    // button clears the other.
    GetScene().GetSystem<engine::FrameRateLimit>().framesPerSecond = framesPerSecond;
    MarkChosen(frameRate30Button, framesPerSecond == kLowFrameRate);
    MarkChosen(frameRate60Button, framesPerSecond == kHighFrameRate);
}

void SettingMenu::ConnectButtons() {
    if (soundButton) soundButton->onClick.Subscribe(*this, &SettingMenu::AudioFunction);
    if (hapticButton) hapticButton->onClick.Subscribe(*this, &SettingMenu::HapticFunction);
    if (musicButton) musicButton->onClick.Subscribe(*this, &SettingMenu::MusicFunction);
    // The click handlers take no argument, so each rate goes through its own small method to
    // ChooseFrameRate.
    if (frameRate30Button) frameRate30Button->onClick.Subscribe(*this, &SettingMenu::Choose30);
    if (frameRate60Button) frameRate60Button->onClick.Subscribe(*this, &SettingMenu::Choose60);
    if (openButton) openButton->onClick.Subscribe(*this, &SettingMenu::Open);
    if (closeButton) closeButton->onClick.Subscribe(*this, &SettingMenu::Close);
}

void SettingMenu::Open() {
    // Nothing needs refreshing here, as the images and highlights are set at start and on each
    // change.
    if (settingsPanel) settingsPanel->SetActive(true);
}

void SettingMenu::Close() {
    if (settingsPanel) settingsPanel->SetActive(false);
}

}  // namespace game
