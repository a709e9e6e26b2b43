// Audio sources on a real OpenAL mixer. Most tests use a loopback device, which
// mixes exactly the frames asked for, so what is heard is measured without waiting
// on a clock; the last test opens the process's output device (the null backend
// here), which mixes in real time.

#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <AL/al.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace {

using engine::AudioSource;

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60.0;

// OpenAL leaves the output untouched when a query fails. Zero is not a valid source state, so a
// failed query cannot pass for a real one.
ALint VoiceState(const AudioSource& s) {
    ALint state = 0;
    alGetSourcei(s.DeviceVoice(), AL_SOURCE_STATE, &state);
    return state;
}

// Gain, pitch and offset are not negative, so -1 marks a query that failed.
float VoiceFloat(const AudioSource& s, ALenum what) {
    ALfloat value = -1.0f;
    alGetSourcef(s.DeviceVoice(), what, &value);
    return value;
}

class DeviceAudio : public ::testing::Test {
protected:
    // The driver preference has to be set before a device is opened. GTEST_SKIP returns from here,
    // so without a device the scene is not attached and the test body does not run.
    void SetUp() override {
        audio_test::PreferNullDriver();
        content.Write("Tone.wav", audio_test::ToneWav(2.0));
        content.Write("Blip.wav", audio_test::ToneWav(0.05));
        // The member has the same name as the namespace. A name before :: is looked up only among
        // namespaces and types, so engine::AudioEngine still means the namespace.
        engine = engine::AudioEngine::OpenLoopback(content.SoundsDir(), kRate);
        if (!engine->HasDevice()) GTEST_SKIP() << "this OpenAL library offers no loopback device";
        engine->Attach(scene);
    }

    // Writes the fields before Play, while there is no voice to update. The source is left stopped
    // so that a test can still change its group or volume.
    AudioSource* AddSource(const char* name, const char* clip, bool loop = false) {
        auto* source = scene.CreateObject(name)->AddComponent<AudioSource>();
        source->clip = clip;
        source->loop = loop;
        return source;
    }
    /// Scene services reading clips from the test's content folder when silent.
    engine::Services ContentServices() const { return engine::Services{nullptr, nullptr, nullptr, nullptr, content.Dir(), nullptr}; }
    /// Mixes `seconds` of output and returns its peak level over both channels.
    float Render(double seconds) {
        // Samples are interleaved left and right, so 0.1 s needs 4410 frames and 8820 floats. The
        // cast drops a partial frame.
        std::vector<float> out(2 * static_cast<size_t>(seconds * kRate));
        engine->Render(out);
        float peak = 0.0f;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }

    audio_test::TempContent content;
    // Members are built in the order they are declared, and the scene's services need the folder
    // from content, so content must come first. The engine comes last and is therefore destroyed
    // first, before the scene attached to it.
    engine::Scene scene{"audio", ContentServices()};
    std::unique_ptr<engine::AudioEngine> engine;
};

TEST_F(DeviceAudio, ASourcePlaysWithItsVolumeAndPitch) {
    AudioSource* source = AddSource("Speaker", "Tone");
    source->volume = 0.6f;
    source->pitch = 1.5f;
    source->Play();
    ASSERT_NE(source->DeviceVoice(), 0u);
    EXPECT_EQ(VoiceState(*source), AL_PLAYING);
    EXPECT_FLOAT_EQ(VoiceFloat(*source, AL_GAIN), 0.6f);
    EXPECT_FLOAT_EQ(VoiceFloat(*source, AL_PITCH), 1.5f);
    EXPECT_GT(Render(0.2), 0.1f);
    EXPECT_NEAR(VoiceFloat(*source, AL_SEC_OFFSET), 0.3f, 0.01f);  // 0.2 s at 1.5 times the speed
    EXPECT_NEAR(source->PlaybackSeconds(), 0.3, 0.01);
    // The setters pass the new value to the voice at once, with neither a scene step nor rendered
    // audio in between.
    source->SetVolume(0.3f);
    source->SetPitch(0.5f);
    EXPECT_FLOAT_EQ(VoiceFloat(*source, AL_GAIN), 0.3f);
    EXPECT_FLOAT_EQ(VoiceFloat(*source, AL_PITCH), 0.5f);
    source->volume = 0.9f;  // a field written directly reaches the voice by the next late step
    scene.Step(kFrame);
    EXPECT_FLOAT_EQ(VoiceFloat(*source, AL_GAIN), 0.9f);
}

// Measures the output itself, not the gain property. The levels are relative to the peak at full
// volume, so the tone's own loudness does not matter: volume 0.5 and group 0.5 must give 0.25 of
// it.
TEST_F(DeviceAudio, WhatIsHeardScalesWithVolumeGroupAndMaster) {
    AudioSource* source = AddSource("Speaker", "Tone", true);
    source->group = "Effects";
    source->Play();
    // This first stretch is thrown away so that the reference peak is not taken while the sound is
    // starting.
    Render(0.05);
    const float full = Render(0.1);
    ASSERT_GT(full, 0.1f);
    struct Case {
        float volume, group, master, level;
    };
    const Case cases[] = {{1, 1, 1, 1},      {0.5f, 1, 1, 0.5f}, {1, 0.5f, 1, 0.5f}, {0.5f, 0.5f, 1, 0.25f},
                          {1, 1, 0.5f, 0.5f}, {1, 1, 0, 0},      {1, 0, 1, 0},       {0, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " group " << c.group << " master " << c.master);
        source->SetVolume(c.volume);
        engine->Mixer().SetGroupVolume("Effects", c.group);
        engine->Mixer().SetMasterVolume(c.master);
        Render(0.05);  // the mixer ramps gain changes over a few milliseconds
        EXPECT_NEAR(Render(0.1) / full, c.level, 0.02);
    }
}

// Two scenes share one engine, and the master volume is applied to the OpenAL listener, which
// covers the voices of both.
TEST_F(DeviceAudio, MasterVolumeZeroSilencesEverySource) {
    engine::Scene other("other");
    engine->Attach(other);
    AudioSource* music = AddSource("Music", "Tone", true);
    auto* coin = other.CreateObject("Coin")->AddComponent<AudioSource>();
    coin->clip = "Tone";
    music->Play();
    coin->Play();
    ASSERT_GT(Render(0.05), 0.1f);
    engine->Mixer().SetMasterVolume(0.0f);
    ALfloat listener = -1.0f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.0f);
    // Lets the gain ramp run out, so that the next stretch can be compared with exactly zero.
    Render(0.05);
    EXPECT_EQ(Render(0.2), 0.0f);
    EXPECT_TRUE(music->IsPlaying());  // silenced, not stopped
    EXPECT_TRUE(coin->IsPlaying());
}

// The gain sent to a voice is the source volume times its group volume: 0.8 * 0.5 = 0.4 for the
// coin. The source keeps its own volume apart from the product, so restoring the group brings back
// 0.8. A change of group recalculates the gain at once.
TEST_F(DeviceAudio, AGroupVolumeMultipliesIntoItsSourcesOnly) {
    AudioSource* coin = AddSource("Coin", "Tone");
    AudioSource* cash = AddSource("Cash", "Tone");
    AudioSource* music = AddSource("Music", "Tone", true);
    coin->group = cash->group = "Effects";
    music->group = "Music";
    coin->volume = 0.8f;
    for (AudioSource* s : {coin, cash, music}) s->Play();
    engine->Mixer().SetGroupVolume("Effects", 0.5f);
    EXPECT_FLOAT_EQ(VoiceFloat(*coin, AL_GAIN), 0.4f);
    EXPECT_FLOAT_EQ(VoiceFloat(*cash, AL_GAIN), 0.5f);
    EXPECT_FLOAT_EQ(VoiceFloat(*music, AL_GAIN), 1.0f);
    music->SetGroup("Effects");
    EXPECT_FLOAT_EQ(VoiceFloat(*music, AL_GAIN), 0.5f);
    engine->Mixer().SetGroupVolume("Effects", 1.0f);
    EXPECT_FLOAT_EQ(VoiceFloat(*coin, AL_GAIN), 0.8f);
}

TEST_F(DeviceAudio, PlayingAnEffectThatIsPlayingRestartsIt) {
    AudioSource* coin = AddSource("Coin", "Tone");
    coin->Play();
    const uint32_t voice = coin->DeviceVoice();
    Render(0.3);
    ASSERT_NEAR(coin->PlaybackSeconds(), 0.3, 0.01);
    coin->Play();
    EXPECT_EQ(VoiceState(*coin), AL_PLAYING);
    // Read before more audio is mixed, so the position must still be at the start.
    EXPECT_LT(coin->PlaybackSeconds(), 0.005);
    Render(0.1);
    EXPECT_NEAR(coin->PlaybackSeconds(), 0.1, 0.01);
    EXPECT_EQ(coin->DeviceVoice(), voice);  // the same voice, not a second one
}

TEST_F(DeviceAudio, PauseHoldsThePlaceResumeGoesOnStopRewinds) {
    AudioSource* source = AddSource("Speaker", "Tone");
    source->Play();
    Render(0.2);
    source->Pause();
    EXPECT_EQ(VoiceState(*source), AL_PAUSED);
    Render(0.2);
    EXPECT_NEAR(source->PlaybackSeconds(), 0.2, 0.01);
    source->Resume();
    Render(0.1);
    EXPECT_NEAR(source->PlaybackSeconds(), 0.3, 0.01);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlaybackSeconds(), 0.0);
    EXPECT_EQ(Render(0.05), 0.0f);
}

TEST_F(DeviceAudio, AOneShotStopsPlayingAtItsEnd) {
    AudioSource* blip = AddSource("Blip", "Blip");
    blip->Play();
    EXPECT_TRUE(blip->IsPlaying());
    Render(0.1);
    // The blip lasts 0.05 s and 0.1 s has been mixed. The end is seen without a scene step, and
    // the step that follows must not start the sound again.
    EXPECT_FALSE(blip->IsPlaying());
    scene.Step(kFrame);
    EXPECT_FALSE(blip->IsPlaying());
    blip->Play();  // and it can be played again
    EXPECT_TRUE(blip->IsPlaying());
}

// Only looping sources follow game time; the click has no loop and plays on. The change reaches
// the voice in the scene step, not when timeScale is written. IsPlaying stays true for the music
// although its voice is paused, because it is due to go on.
TEST_F(DeviceAudio, LoopsPauseWhileGameTimeStandsStill) {
    AudioSource* music = AddSource("Music", "Tone", true);
    AudioSource* click = AddSource("Click", "Tone");
    music->Play();
    Render(0.1);
    scene.Time().timeScale = 0.0f;
    click->Play();
    scene.Step(kFrame);
    EXPECT_EQ(VoiceState(*music), AL_PAUSED);
    EXPECT_EQ(VoiceState(*click), AL_PLAYING);
    Render(0.2);
    EXPECT_NEAR(music->PlaybackSeconds(), 0.1, 0.01);
    EXPECT_TRUE(music->IsPlaying());
    scene.Time().timeScale = 1.0f;
    scene.Step(kFrame);
    EXPECT_EQ(VoiceState(*music), AL_PLAYING);
    Render(0.1);
    EXPECT_NEAR(music->PlaybackSeconds(), 0.2, 0.01);
}

TEST_F(DeviceAudio, DisablingOrDestroyingTheObjectFreesItsVoice) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        AudioSource* source = AddSource("Speaker", "Tone", true);
        source->Play();
        // The voice number is kept because the source may no longer be asked for it: after the
        // destroying step the component is gone, and after disabling it reports 0.
        const ALuint voice = source->DeviceVoice();
        ASSERT_TRUE(alIsSource(voice));
        if (destroy) {
            scene.Destroy(&source->Object());
            scene.Step(kFrame);
        } else {
            // Deactivating frees the voice immediately, while a destroyed object is given one
            // scene step to do so.
            source->Object().SetActive(false);
            EXPECT_FALSE(source->IsPlaying());
            EXPECT_EQ(source->DeviceVoice(), 0u);
        }
        EXPECT_FALSE(alIsSource(voice));
        EXPECT_EQ(Render(0.05), 0.0f);
    }
}

TEST_F(DeviceAudio, ASceneAttachedLatePicksUpWhereItsSourcesAre) {
    // This scene plays before it has an engine, so it reads the clip through its own content
    // services.
    engine::Scene late("late", ContentServices());
    auto* music = late.CreateObject("Music")->AddComponent<AudioSource>();
    music->clip = "Tone";
    music->loop = true;
    music->Play();
    // Without a device, scene steps move the position: 12 frames of 1/60 s make 0.2 s. Attaching
    // then has to start a voice at that position, not at the beginning.
    for (int i = 0; i < 12; ++i) late.Step(kFrame);  // 0.2 s, silently
    engine->Attach(late);
    ASSERT_NE(music->DeviceVoice(), 0u);
    EXPECT_EQ(VoiceState(*music), AL_PLAYING);
    EXPECT_NEAR(music->PlaybackSeconds(), 0.2, 0.01);
    EXPECT_GT(Render(0.05), 0.1f);
}

TEST_F(DeviceAudio, SourcesOutlivingTheEngineGoSilentAndKeepPlaying) {
    AudioSource* music = AddSource("Music", "Tone", true);
    music->Play();
    Render(0.1);
    // The sources must take over the device position before their voices vanish. They then advance
    // with scene steps, from 0.1 s by six frames to 0.2 s, and the scene's audio system must no
    // longer point at the engine.
    engine.reset();
    EXPECT_EQ(music->DeviceVoice(), 0u);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->PlaybackSeconds(), 0.1, 0.01);
    for (int i = 0; i < 6; ++i) scene.Step(kFrame);
    EXPECT_NEAR(music->PlaybackSeconds(), 0.2, 0.01);
    EXPECT_EQ(scene.GetSystem<engine::AudioSystem>().Engine(), nullptr);
}

TEST(OutputDevice, TheNullBackendPlaysASourceInRealTime) {
    audio_test::PreferNullDriver();
    audio_test::TempContent content;
    content.Write("Tone.wav", audio_test::ToneWav(2.0));
    // Declared before the scene, so the scene is destroyed first and the engine outlives its
    // sources.
    auto engine = engine::AudioEngine::Open(content.SoundsDir());
    if (!engine->HasDevice()) GTEST_SKIP() << "no output device opens, not even OpenAL's null backend";
    EXPECT_FALSE(engine->DeviceName().empty());
    engine::Scene scene("audio");
    engine->Attach(scene);
    auto* source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = "Tone";
    source->SetVolume(0.7f);
    source->SetPitch(1.25f);
    source->Play();
    EXPECT_FLOAT_EQ(VoiceFloat(*source, AL_GAIN), 0.7f);
    EXPECT_FLOAT_EQ(VoiceFloat(*source, AL_PITCH), 1.25f);
    // The backend mixes on its own thread; wait for it a bounded little while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    // Stops as soon as the position moves, or after 200 ms. The 2 s tone at 1.25 times the speed
    // lasts 1.6 s, so it should still be playing after the wait.
    while (source->PlaybackSeconds() == 0.0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(source->PlaybackSeconds(), 0.0);
    EXPECT_TRUE(source->IsPlaying());
}

}  // namespace
