/*
 * Toggles the settings menu and checks that each choice reaches three places: the save, the menu's
 * own images, and the mixer, vibrator or frame cap it controls. Sound, vibration and music are
 * stored as the texts "On" and "Off", the frame rate as a number. The Settings helper builds the
 * menu in its own scene and steps it once, which applies what is stored, so a test must fill the
 * store before constructing it. Restart repeats this over the same store, to show what survives a
 * new launch.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Devices.h"
#include "engine/platform/FrameRateLimit.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Widgets.h"
#include "game/screens/SettingMenu.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;

// No real vibrator is opened; the tests only ask whether vibration is enabled.
engine::HapticsOptions NoDevice() {
    engine::HapticsOptions options;
    options.useDevice = false;
    return options;
}

// A settings panel over a silent audio engine and a vibrator, in a scene of its own over `world`'s store.
struct Settings {
    explicit Settings(GameWorld& world)
        : audio(engine::AudioEngine::Silent("content/sounds")), haptics(NoDevice()) {
        engine::Services services = world.Services();
        services.audio = audio.get();
        // This first scene only carries the services, which Restart copies from it before putting
        // the real one in its place.
        scene = std::make_unique<engine::Scene>("settings", services);
        Restart();
    }
    // A new scene over the same store, as a reload or the next launch.
    void Restart() {
        engine::Services services = scene->GetServices();
        scene = std::make_unique<engine::Scene>("settings", services);
        // Devices belongs to the scene, so each new scene needs the vibrator attached again, and
        // before the Step in which the menu applies the stored state.
        scene->GetSystem<engine::Devices>().haptics = &haptics;
        menu = scene->CreateObject("Settings")->AddComponent<game::SettingMenu>();
        menu->soundImgOff = scene->CreateObject("SoundOff")->AddComponent<engine::Image>();
        menu->hapticImgOff = scene->CreateObject("HapticOff")->AddComponent<engine::Image>();
        menu->musicImgOff = scene->CreateObject("MusicOff")->AddComponent<engine::Image>();
        // Takes the addresses of the menu's two button references so that the loop can fill them
        // in. Each button gets the Highlight child that Marked looks up.
        for (auto* button : {&menu->frameRate30Button, &menu->frameRate60Button}) {
            engine::SceneObject* object = scene->CreateObject("Rate");
            *button = object->AddComponent<engine::Button>();
            scene->CreateObject("Highlight", object);
        }
        scene->Step(kFrame);
    }
    // The images mark the off state, so a shown image means that the setting is off.
    bool Shown(const engine::Ref<engine::Image>& image) const { return image->Object().ActiveSelf(); }
    float Master() const { return audio->Mixer().MasterVolume(); }
    float Music() const { return audio->Mixer().GroupVolume("Music"); }
    // The cap lives in the scene and is new after Restart, unlike the mixer's volumes, which
    // belong to the audio engine.
    int32_t Cap() { return scene->GetSystem<engine::FrameRateLimit>().framesPerSecond; }
    bool Marked(const engine::Ref<engine::Button>& b) const { return b->Object().FindChild("Highlight")->ActiveSelf(); }

    // The scene works with raw pointers to the audio engine and the vibrator. Members are
    // destroyed in reverse order, so both must be declared before it.
    std::unique_ptr<engine::AudioEngine> audio;
    engine::Haptics haptics;
    std::unique_ptr<engine::Scene> scene;  // last: goes first
    game::SettingMenu* menu = nullptr;
};

TEST(SettingMenu, AFreshInstallHasSoundVibrationAndMusicOnAtSixtyFrames) {
    GameWorld world;
    Settings s(world);
    EXPECT_FALSE(s.Shown(s.menu->soundImgOff));
    EXPECT_FALSE(s.Shown(s.menu->hapticImgOff));
    EXPECT_FALSE(s.Shown(s.menu->musicImgOff));
    EXPECT_EQ(s.Master(), 1.0f);
    EXPECT_EQ(s.Music(), 1.0f);
    EXPECT_TRUE(s.haptics.Enabled());
    EXPECT_EQ(s.Cap(), 60);
    EXPECT_TRUE(s.Marked(s.menu->frameRate60Button));
    EXPECT_FALSE(s.Marked(s.menu->frameRate30Button));
    // The fallback "unset" comes back only if the key is missing, so the defaults were applied
    // without being saved.
    EXPECT_EQ(world.store.GetString("SoundState", "unset"), "unset");  // reading writes nothing
}

TEST(SettingMenu, SoundToggledTwiceIsOnAgainAtFullVolume) {
    GameWorld world;
    Settings s(world);
    s.menu->AudioFunction();
    EXPECT_EQ(world.store.GetString("SoundState", ""), "Off");
    EXPECT_TRUE(s.Shown(s.menu->soundImgOff));
    EXPECT_EQ(s.Master(), 0.0f);
    s.menu->AudioFunction();
    EXPECT_EQ(world.store.GetString("SoundState", ""), "On");
    EXPECT_FALSE(s.Shown(s.menu->soundImgOff));
    EXPECT_EQ(s.Master(), 1.0f);
}

TEST(SettingMenu, AnyStoredTextOtherThanOnCountsAsOffUntilTheNextToggle) {
    // The comparison is exact: even a lower-case "on" counts as off.
    for (const char* stored : {"Off", "on", "", "garbage"}) {
        SCOPED_TRACE(stored);
        GameWorld world;
        world.store.SetString("SoundState", stored);
        world.store.SetString("HapticState", stored);
        Settings s(world);
        EXPECT_TRUE(s.Shown(s.menu->soundImgOff));
        EXPECT_EQ(s.Master(), 0.0f);
        EXPECT_TRUE(s.Shown(s.menu->hapticImgOff));
        EXPECT_FALSE(s.haptics.Enabled());
        // The toggle starts from the off state that was applied, so the first press gives "On" and
        // replaces the unknown text.
        s.menu->AudioFunction();
        s.menu->HapticFunction();
        EXPECT_EQ(world.store.GetString("SoundState", ""), "On");
        EXPECT_EQ(world.store.GetString("HapticState", ""), "On");
        EXPECT_EQ(s.Master(), 1.0f);
        EXPECT_TRUE(s.haptics.Enabled());
    }
}

TEST(SettingMenu, VibrationOffIsStoredShownAndAppliedToTheDeviceAtOnce) {
    GameWorld world;
    Settings s(world);
    s.menu->HapticFunction();
    EXPECT_EQ(world.store.GetString("HapticState", ""), "Off");
    EXPECT_TRUE(s.Shown(s.menu->hapticImgOff));
    EXPECT_FALSE(s.haptics.Enabled());
    EXPECT_EQ(s.Master(), 1.0f);  // sound untouched
}

TEST(SettingMenu, MusicGoesOffAloneOnItsOwnGroupAndStaysOffAfterARestart) {
    GameWorld world;
    Settings s(world);
    s.menu->MusicFunction();
    EXPECT_EQ(world.store.GetString("MusicState", ""), "Off");
    EXPECT_TRUE(s.Shown(s.menu->musicImgOff));
    EXPECT_EQ(s.Music(), 0.0f);
    EXPECT_EQ(s.Master(), 1.0f);
    EXPECT_EQ(s.audio->Mixer().GroupVolume("Effects"), 1.0f);
    // The audio engine survives Restart, so its music group would still be at 0. Raising it first
    // means that only the new menu, reading the store, can silence it again.
    s.audio->Mixer().SetGroupVolume("Music", 1.0f);  // as a fresh process starts
    s.Restart();
    EXPECT_EQ(s.Music(), 0.0f);
    EXPECT_TRUE(s.Shown(s.menu->musicImgOff));
}

TEST(SettingMenu, TheFrameRateChoiceIsStoredCapsTheWindowAndIsKeptAcrossARestart) {
    GameWorld world;
    Settings s(world);
    s.menu->ChooseFrameRate(30);
    EXPECT_EQ(world.store.GetInt("FrameRate", 0), 30);
    EXPECT_EQ(s.Cap(), 30);
    EXPECT_TRUE(s.Marked(s.menu->frameRate30Button));
    EXPECT_FALSE(s.Marked(s.menu->frameRate60Button));
    // A rate without a button is ignored, and the cap stays at the last valid choice.
    s.menu->ChooseFrameRate(45);  // not offered
    EXPECT_EQ(s.Cap(), 30);
    // The new scene brings a new frame limit, so a cap of 30 afterwards can only come from the
    // store.
    s.Restart();
    EXPECT_EQ(s.Cap(), 30);
    s.menu->ChooseFrameRate(60);
    EXPECT_EQ(world.store.GetInt("FrameRate", 0), 60);
    EXPECT_EQ(s.Cap(), 60);
}

TEST(SettingMenu, AStoredFrameRateThatIsNotOfferedRunsAtSixty) {
    GameWorld world;
    world.store.SetInt("FrameRate", 7);
    Settings s(world);
    EXPECT_EQ(s.Cap(), 60);
    // The fallback to 60 applies to the running game only; the stored 7 stays until the player
    // chooses a rate.
    EXPECT_EQ(world.store.GetInt("FrameRate", 0), 7);
}

}  // namespace
