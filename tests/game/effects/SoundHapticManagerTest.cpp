/*
 * Plays effects through a sound and vibration manager in a simulated world and reads the results
 * back from audio sources, the vibration count and captured log lines. Most tests build a world,
 * wrap it in the Effects helper, which sets up two records under one manager, and then call Play
 * or Vibrate. Settings travel through the world's store, which the manager reads when an effect is
 * requested. Time has two clocks here: stepping the world moves game time, which ends the
 * manager's lockout, while ticking the haptics device runs out its own buzz. The last test builds
 * its own scene, because it needs a real audio engine among the services.
 */
#include <map>

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "game/effects/Sound.h"
#include "game/effects/SoundHapticManager.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;
using game::SoundHapticManager;

// With useDevice off, debugPulse alone decides whether there is a vibrator; the test without a
// vibrator leaves it at its default and counts zero vibrations.
engine::HapticsOptions DesktopHaptics() {
    engine::HapticsOptions options;
    options.useDevice = false;
    options.debugPulse = true;  // stands in for a vibrator on a desktop
    return options;
}

// A manager with the effects "Cash" and "Click" (clips from content/sounds) and a vibrator.
struct Effects {
    explicit Effects(GameWorld& world, engine::HapticsOptions options = DesktopHaptics())
        : world(world), haptics(options) {
        engine::Scene& scene = world.Scene();
        // The scene keeps a pointer to this object's own member, so an Effects must stay where it
        // was constructed and must not be copied or moved.
        scene.GetSystem<engine::Devices>().haptics = &haptics;
        engine::SceneObject* object = scene.CreateObject("Sound");
        object->SetActive(false);  // records are authored before the manager is created
        manager = object->AddComponent<SoundHapticManager>();
        manager->mixerGroup = "Effects";
        // The order fixes the indices the tests use: "Cash" is sounds[0] and Source(0), "Click" is
        // sounds[1] and Source(1).
        for (const char* name : {"Cash", "Click"}) {
            auto* record = scene.CreateObject(name, object)->AddComponent<game::Sound>();
            record->name = name;
            record->clip = name;
            manager->sounds.emplace_back(record);
        }
        // The records are complete by now, so switching on and stepping once gives each its
        // source. Source() dereferences that pointer and must not be called earlier.
        object->SetActive(true);
        world.Step();
    }
    engine::AudioSource& Source(size_t i) { return *manager->sounds[i]->source; }
    /// Steps frames, letting the device's own short buzz run out as real time passes.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.Step();
            // The tick is a full frame whatever the scene's time scale is. With game time stopped
            // the buzz still runs out, so what then holds back a second vibration is the manager's
            // lockout and not a busy device.
            haptics.Tick(static_cast<float>(kFrame));
        }
    }
    GameWorld& world;
    engine::Haptics haptics;
    SoundHapticManager* manager;
};

TEST(SoundHapticManager, EveryRecordGetsItsOwnSourceOnTheManagersGroup) {
    GameWorld world;
    Effects fx(world);
    EXPECT_EQ(SoundHapticManager::In(world.Scene()), fx.manager);
    EXPECT_NE(&fx.Source(0), &fx.Source(1));
    // The sources sit on the manager's object, not on the records' child objects.
    EXPECT_EQ(&fx.Source(0).Object(), &fx.manager->Object());
    EXPECT_EQ(fx.Source(0).clip, "Cash");
    EXPECT_EQ(fx.Source(1).group, "Effects");
}

TEST(SoundHapticManager, EffectsAndVibrationsObeyTheirSettings) {
    struct Row {
        const char* sound;
        const char* haptic;
        bool plays;
        bool vibrates;
    };
    // A null leaves the key unstored, and an unset setting counts as on. The last row shows that
    // the match is exact: "on" and "garbage" both count as off.
    const Row rows[] = {
        {nullptr, nullptr, true, true}, {"Off", "On", false, true}, {"On", "Off", true, false},
        {"Off", "Off", false, false},   {"on", "garbage", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.sound ? row.sound : "-") << " / " << (row.haptic ? row.haptic : "-"));
        // A new world for each row keeps settings and a running lockout from leaking into the next
        // one.
        GameWorld world;
        if (row.sound) world.store.SetString("SoundState", row.sound);
        if (row.haptic) world.store.SetString("HapticState", row.haptic);
        Effects fx(world);
        fx.manager->Play("Cash");
        EXPECT_EQ(fx.Source(0).IsPlaying(), row.plays);
        EXPECT_EQ(fx.haptics.VibrationCount(), row.vibrates ? 1u : 0u);
    }
}

TEST(SoundHapticManager, SettingsAreReadAgainForEveryEffect) {
    GameWorld world;
    Effects fx(world);
    // Written after the manager has started, so a value cached at start would make the next check
    // fail.
    world.store.SetString("SoundState", "Off");
    fx.manager->Play("Click");
    EXPECT_FALSE(fx.Source(1).IsPlaying());
    world.store.SetString("SoundState", "On");
    fx.manager->Play("Click");
    EXPECT_TRUE(fx.Source(1).IsPlaying());
}

TEST(SoundHapticManager, AnUnknownEffectWarnsAndDoesNotVibrateUnlessSoundIsOff) {
    GameWorld world;
    Effects fx(world);
    // Capture begins after the setup, so the line count covers the Play calls alone.
    engine::ScopedLogCapture log;
    // Names are matched with case, so "cash" does not find the record "Cash". The failed lookup
    // ends the call before it reaches the vibration.
    fx.manager->Play("cash");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "Sound: cash not found!");
    EXPECT_EQ(fx.haptics.VibrationCount(), 0u);
    world.store.SetString("SoundState", "Off");
    fx.manager->Play("cash");  // not looked up at all
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(fx.haptics.VibrationCount(), 1u);
}

TEST(SoundHapticManager, AtMostOneVibrationStartsPerTenthOfAGameSecond) {
    GameWorld world;
    Effects fx(world);
    fx.manager->Play("Cash");
    fx.Step(3);
    fx.manager->Play("Click");  // 0.05 s later: both effects play, one vibration
    EXPECT_TRUE(fx.Source(0).IsPlaying());
    EXPECT_TRUE(fx.Source(1).IsPlaying());
    EXPECT_EQ(fx.haptics.VibrationCount(), 1u);
    EXPECT_TRUE(fx.manager->IsVibrating());
    // Seven frames since the first vibration make about 0.117 s. The skipped request at 0.05 s did
    // not extend the lockout, or it would still hold here.
    fx.Step(4);  // past 0.1 s
    EXPECT_FALSE(fx.manager->IsVibrating());
    fx.manager->Vibrate();
    EXPECT_EQ(fx.haptics.VibrationCount(), 2u);
}

TEST(SoundHapticManager, TheLockoutDoesNotEndWhileGameTimeStands) {
    GameWorld world;
    Effects fx(world);
    fx.manager->Vibrate();
    world.Scene().Time().timeScale = 0.0f;
    // These sixty frames would be a full second of game time, ten times the lockout, if the time
    // scale were not zero.
    fx.Step(60);
    fx.manager->Vibrate();
    EXPECT_EQ(fx.haptics.VibrationCount(), 1u);
}

TEST(SoundHapticManager, WithoutAVibratorNothingVibrates) {
    GameWorld world;
    engine::HapticsOptions none;
    none.useDevice = false;
    Effects fx(world, none);
    fx.manager->Play("Cash");
    EXPECT_EQ(fx.haptics.VibrationCount(), 0u);
    // Without a vibrator the request does not start the lockout either.
    EXPECT_FALSE(fx.manager->IsVibrating());
}

// The factor is 1 plus or minus half the variance: volume runs from 0.75 * 0.95 = 0.7125 to 0.75 *
// 1.05 = 0.7875, pitch from 1.2 * 0.75 = 0.9 to 1.2 * 1.25 = 1.5.
TEST(SoundHapticManager, VolumeAndPitchSpreadByHalfTheirVarianceEitherWay) {
    GameWorld world;
    Effects fx(world);
    game::Sound& cash = *fx.manager->sounds[0];
    cash.volume = 0.75f;
    cash.volumeVariance = 0.1f;
    cash.pitch = 1.2f;
    cash.pitchVariance = 0.5f;
    // Each start value lies outside the expected range on the far side, so the first draw replaces
    // it.
    float lowVolume = 1.0f, highVolume = 0.0f, lowPitch = 10.0f, highPitch = 0.0f;
    for (int i = 0; i < 400; ++i) {
        fx.manager->Play("Cash");
        lowVolume = std::min(lowVolume, fx.Source(0).volume);
        highVolume = std::max(highVolume, fx.Source(0).volume);
        lowPitch = std::min(lowPitch, fx.Source(0).pitch);
        highPitch = std::max(highPitch, fx.Source(0).pitch);
    }
    EXPECT_GE(lowVolume, 0.7125f - 1e-6f);
    EXPECT_LE(highVolume, 0.7875f + 1e-6f);
    // These two checks catch a spread that is too narrow. With even draws a tenth of the range
    // lies beyond each mark, so 400 plays practically cannot miss it.
    EXPECT_LT(lowVolume, 0.72f);
    EXPECT_GT(highVolume, 0.78f);
    EXPECT_GE(lowPitch, 1.2f * 0.75f - 1e-6f);
    EXPECT_LE(highPitch, 1.2f * 1.25f + 1e-6f);
}

TEST(SoundHapticManager, RandomMoneySoundsAreMoneyOneToEightEquallyOften) {
    GameWorld world;
    world.Scene().CreateObject("Sound")->AddComponent<SoundHapticManager>();  // no records: each request warns
    world.Step();
    engine::ScopedLogCapture log;
    for (int i = 0; i < 8000; ++i) SoundHapticManager::In(world.Scene())->PlayRandomMoneySound();
    std::map<std::string, int> counts;
    // Each miss logs the name that was asked for, so the log serves as a tally of the random
    // picks.
    for (const engine::LogLine& line : log.Lines()) counts[line.text]++;
    // Checked before the loop below, whose counts[...] would insert a zero entry for a missing
    // name.
    ASSERT_EQ(counts.size(), 8u);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        const int count = counts["Sound: money_" + std::to_string(n) + " not found!"];
        // An even choice gives about 1000 each. The margin of 150 is roughly five standard
        // deviations, so chance alone hardly ever breaks it.
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(SoundHapticManager, TheMasterVolumeAndTheMusicFollowTheirButtons) {
    // Declared before the scene, which reaches it through a raw pointer in its services, so that
    // it is destroyed after the scene.
    std::unique_ptr<engine::AudioEngine> audio = engine::AudioEngine::Silent("content/sounds");
    GameWorld world;
    engine::Services services = world.Services();
    services.audio = audio.get();
    engine::Scene scene("audio", services);
    engine::SceneObject* music = scene.CreateObject("Music");
    music->SetActive(false);
    auto* bg = music->AddComponent<engine::AudioSource>();
    bg->clip = "Music";
    bg->loop = true;
    bg->playOnStart = true;
    auto* manager = scene.CreateObject("Sound")->AddComponent<SoundHapticManager>();
    // Set before the first step, in time for the manager to switch the music's object on at scene
    // start.
    manager->bgAS = bg;
    scene.Step(kFrame);
    scene.Step(kFrame);
    EXPECT_TRUE(bg->IsPlaying());  // its object is switched on at scene start
    manager->PauseBG();
    EXPECT_TRUE(bg->IsPaused());
    manager->PlayBG();
    EXPECT_TRUE(bg->IsPlaying());
    manager->Audio_Off();
    EXPECT_EQ(audio->Mixer().MasterVolume(), 0.0f);
    manager->Audio_On();
    EXPECT_EQ(audio->Mixer().MasterVolume(), 1.0f);
}

}  // namespace
