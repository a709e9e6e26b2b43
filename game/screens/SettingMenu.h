#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class SceneObject;
}  // namespace engine

namespace game {

/// The settings panel: sound, vibration and music switches and the frame-rate
/// choice. Each is stored and applied at once: sound to the master volume,
/// vibration to the sound and haptics manager's checks and the device, music to
/// the "Music" mixer group, the frame rate to the window's cap.
class SettingMenu final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SettingMenu";
    /// Scene fields: soundImgOff, hapticImgOff, musicImgOff, soundButton, hapticButton, musicButton,
    /// frameRate30Button, frameRate60Button, settingsPanel, openButton, closeButton.
    static void RegisterFields(engine::Fields<SettingMenu>& f);

    /// The mixer group the music plays in.
    static constexpr std::string_view kMusicGroup = "Music";
    /// The frame rates offered; the first is the battery saver, the second the default.
    static constexpr int32_t kLowFrameRate = 30;
    static constexpr int32_t kHighFrameRate = 60;

    engine::Ref<engine::Image> soundImgOff;         ///< shown while sound is off
    engine::Ref<engine::Image> hapticImgOff;        ///< shown while vibration is off
    engine::Ref<engine::Image> musicImgOff;         ///< optional; shown while music is off
    engine::Ref<engine::Button> soundButton;        ///< optional; AudioFunction
    engine::Ref<engine::Button> hapticButton;       ///< optional; HapticFunction
    engine::Ref<engine::Button> musicButton;        ///< optional; MusicFunction
    engine::Ref<engine::Button> frameRate30Button;  ///< optional; chooses 30 frames per second
    engine::Ref<engine::Button> frameRate60Button;  ///< optional; chooses 60 frames per second
    engine::Ref<engine::SceneObject> settingsPanel; ///< optional; shown by `openButton`, hidden by `closeButton`
    engine::Ref<engine::Button> openButton;         ///< optional head-up display button
    engine::Ref<engine::Button> closeButton;        ///< optional

    /// Sound on from "On" to "Off" and back (anything else counts as off): stored, master volume 0 or 1.
    void AudioFunction();
    /// Vibration on or off, stored; turning it on gives one short vibration.
    void HapticFunction();
    /// Music on or off apart from effects, stored; the "Music" group's volume 1 or 0.
    void MusicFunction();
    /// Stores and applies a frame rate of 30 or 60; other values are ignored.
    void ChooseFrameRate(int32_t framesPerSecond);
    /// The stored frame rate; 60 when never chosen or not one of the two.
    int32_t FrameRate() const;
    /// Applies the stored sound setting to the off-image and the master volume.
    void DefaultAudioFunction();
    /// Applies the stored vibration setting to the off-image and the device.
    void DefaultHapticFunction();
    /// Applies the stored music setting and frame rate.
    void DefaultMusicAndFrameRate();

    /// Applies every stored setting and connects the buttons.
    void OnStart() override;

private:
    void ShowSoundOff(bool off);
    void ShowHapticOff(bool off);
    void ShowMusicOff(bool off);
    void ApplyFrameRate(int32_t framesPerSecond);
    void ConnectButtons();
    void Choose30() { ChooseFrameRate(kLowFrameRate); }
    void Choose60() { ChooseFrameRate(kHighFrameRate); }
    void Open();
    void Close();
};

}  // namespace game
