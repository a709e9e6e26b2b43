// Audio sources without a sound device: headless runs and scenes never attached
// to an engine. Everything is silent, but sources keep their state on the frame clock.

#include "engine/audio/AudioSource.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Log.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace {

using engine::AudioSource;

// Run converts seconds into a whole number of these steps, so 0.3 s becomes 18 frames and 0.25 s
// becomes 15.
constexpr double kFrame = 1.0 / 60.0;

// Gives each test a fresh scene whose services hold nothing but a content folder. No audio engine
// is attached unless a test does it, so sources advance purely through scene.Step.
class SilentAudio : public ::testing::Test {
protected:
    // Tone is 22050 frames at 44100 Hz. Other is half as long and at half the rate, 5512 frames
    // after truncation, so the two can be told apart by when they end.
    SilentAudio() {
        content.Write("Tone.wav", audio_test::ToneWav(0.5));
        content.Write("Other.wav", audio_test::ToneWav(0.25, 22050));
    }

    // Writes the fields directly, which is enough because nothing has played yet. The returned
    // pointer is good until the object is destroyed and the scene has stepped.
    AudioSource* AddSource(const char* name, const char* clip, bool loop = false) {
        auto* source = scene.CreateObject(name)->AddComponent<AudioSource>();
        source->clip = clip;
        source->loop = loop;
        return source;
    }
    /// Steps whole frames covering `seconds` of frame time.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame count. Plain truncation could drop a frame when
        // the division lands a hair below a whole number.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) scene.Step(kFrame);
    }

    // Must stay declared before the scene: members are built in order, and the scene's services
    // take content.Dir(). Destruction runs in reverse, so the folder also outlives the scene.
    audio_test::TempContent content;
    engine::Scene scene{"audio", engine::Services{nullptr, nullptr, nullptr, nullptr, content.Dir(), nullptr}};
};

TEST_F(SilentAudio, AOneShotPlaysToItsEndOnTheFrameClock) {
    AudioSource* source = AddSource("Speaker", "Tone");
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Zero means that no device voice is in use, even though the source counts as playing.
    EXPECT_EQ(source->DeviceVoice(), 0u);
    Run(0.3);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlaybackSeconds(), 0.3, 1e-3);
    // Brings the total to 0.55 s, past the 0.5 s clip. A finished source reads position 0, not the
    // clip's length.
    Run(0.25);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlaybackSeconds(), 0.0);
}

TEST_F(SilentAudio, PitchSetsTheSpeedAndLoopingWrapsAround) {
    struct Case {
        float pitch;
        bool loop;
        double run;
        bool playing;
        double position;
    };
    // The position is run time times the clamped pitch, wrapped at 0.5 s when looping. Pitch 2 for
    // 0.3 s gives 0.6: a one-shot has ended and reads 0, a loop is at 0.1. Pitch 99 counts as 4,
    // so 0.1 s gives 0.4.
    const Case cases[] = {
        {2.0f, false, 0.2, true, 0.4},   {2.0f, false, 0.3, false, 0.0}, {0.5f, false, 0.8, true, 0.4},
        {1.0f, true, 0.7, true, 0.2},    {2.0f, true, 0.3, true, 0.1},   {99.0f, false, 0.1, true, 0.4},  // clamped to 4
        {-1.0f, true, 1.0, true, 0.05},  // clamped to 0.05
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " after " << c.run);
        AudioSource* source = AddSource("Speaker", "Tone", c.loop);
        source->SetPitch(c.pitch);
        source->Play();
        Run(c.run);
        EXPECT_EQ(source->IsPlaying(), c.playing);
        EXPECT_NEAR(source->PlaybackSeconds(), c.position, 2e-3);
        scene.Destroy(&source->Object());
        // Destroy takes effect when the scene steps. A step of zero seconds removes the object
        // without moving the clock, so the next case starts without the old Speaker.
        scene.Step(0);
    }
}

TEST_F(SilentAudio, PauseKeepsThePlaceResumeGoesOnAndStopRewinds) {
    AudioSource* source = AddSource("Speaker", "Tone");
    source->Play();
    Run(0.1);
    source->Pause();
    // Time spent paused must not count: 0.1 s before and 0.1 s after the pause add up to 0.2, not
    // 0.4.
    Run(0.2);
    // A paused source reports not playing, so IsPaused is what tells it from a stopped one.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    EXPECT_NEAR(source->PlaybackSeconds(), 0.1, 1e-3);
    source->Resume();
    Run(0.1);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlaybackSeconds(), 0.2, 1e-3);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());
    EXPECT_EQ(source->PlaybackSeconds(), 0.0);
    source->Resume();  // a stopped source has nothing to resume
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentAudio, PlayingAgainRestartsFromTheTop) {
    AudioSource* source = AddSource("Coin", "Tone");
    source->Play();
    Run(0.3);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->PlaybackSeconds(), 0.0);
    // Without the rewind the source would be at 0.7 s and finished; from the top it is at 0.4 of
    // 0.5 s.
    Run(0.4);
    EXPECT_TRUE(source->IsPlaying());  // the restart has a whole clip to play
}

TEST_F(SilentAudio, LoopsWaitWhileGameTimeStandsStillAndOneShotsDoNot) {
    AudioSource* music = AddSource("Music", "Tone", true);
    AudioSource* click = AddSource("Click", "Tone");
    music->Play();
    Run(0.1);
    // A zero time scale stops game time, while scene.Step still passes frame time. That difference
    // lets the click run on to 0.3 while the looping music stays at 0.1.
    scene.Time().timeScale = 0.0f;
    click->Play();
    Run(0.3);
    EXPECT_TRUE(music->IsHeld());
    // Held is separate from paused: a held loop still counts as playing, and it goes on by itself
    // when game time does, with no call to Resume.
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->PlaybackSeconds(), 0.1, 1e-3);
    EXPECT_NEAR(click->PlaybackSeconds(), 0.3, 1e-3);
    AudioSource* late = AddSource("Late", "Tone", true);
    late->Play();  // started while time stands still: waits at the top
    scene.Step(kFrame);
    EXPECT_TRUE(late->IsHeld());
    scene.Time().timeScale = 1.0f;
    // Both loops gain the same 0.1 s: the music goes from 0.1 to 0.2 and the late one from 0 to
    // 0.1.
    Run(0.1);
    EXPECT_FALSE(music->IsHeld());
    EXPECT_NEAR(music->PlaybackSeconds(), 0.2, 1e-3);
    EXPECT_NEAR(late->PlaybackSeconds(), 0.1, 1e-3);
}

TEST_F(SilentAudio, PlayOnStartPlaysAtStartAndOnEveryReEnable) {
    AudioSource* source = AddSource("Music", "Tone", true);
    source->playOnStart = true;
    // Adding the component does not play it; the scene's first step does.
    EXPECT_FALSE(source->IsPlaying());
    scene.Step(kFrame);
    EXPECT_TRUE(source->IsPlaying());
    // Deactivating stops the source and does not pause it, which is why it is back at 0 after the
    // object is activated again.
    source->Object().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();  // a disabled source plays nothing
    EXPECT_FALSE(source->IsPlaying());
    // The component has already started, so this plays within the call, with no step in between.
    source->Object().SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->PlaybackSeconds(), 0.0);
}

TEST_F(SilentAudio, SourcesLeaveTheirSceneWhenDisabledOrDestroyed) {
    AudioSource* a = AddSource("A", "Tone");
    AudioSource* b = AddSource("B", "Tone");
    a->Play();
    b->Play();
    auto& system = scene.GetSystem<engine::AudioSystem>();
    EXPECT_EQ(system.SourceCount(), 2u);
    // The two sources leave by different routes, one by being disabled and one by destruction,
    // which needs the step below. The count must reach 0 through both.
    a->SetEnabled(false);
    EXPECT_FALSE(a->IsPlaying());
    scene.Destroy(&b->Object());
    scene.Step(kFrame);
    EXPECT_EQ(system.SourceCount(), 0u);
}

TEST_F(SilentAudio, ChangingTheClipStopsTheSourceAndTheNextPlayUsesTheNewOne) {
    AudioSource* source = AddSource("Speaker", "Tone");
    source->Play();
    // Uses SetClip and not the bare field, since the call is what stops the running sound.
    source->SetClip("Other");
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    Run(0.3);
    EXPECT_FALSE(source->IsPlaying());  // Other lasts 0.25 s, Tone 0.5 s
}

TEST_F(SilentAudio, AMissingClipWarnsOnceNamingTheObjectAndTheFile) {
    // Must exist before the first Play so that it catches the warning.
    engine::ScopedLogCapture log;
    AudioSource* first = AddSource("Room", "Chime");
    AudioSource* second = AddSource("Hall", "Chime");
    first->Play();
    second->Play();
    first->Play();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    // Three attempts by two objects share one line, because the warning is given once for the
    // missing clip. It names Room, the first object that asked.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Room cannot play clip \"Chime\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "/sounds/Chime.wav: no such file (nor .ogg)"));
    AudioSource* quiet = AddSource("Quiet", "");
    quiet->Play();  // no clip set: nothing to play, nothing to report
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SilentAudio, ASilentEngineOpensNoDeviceButMixesItsGains) {
    // The variable may share the namespace's name because lookup before :: ignores variables. It
    // is local, so the engine is destroyed while the fixture's scene still exists.
    auto engine = engine::AudioEngine::Silent(content.SoundsDir());
    EXPECT_FALSE(engine->HasDevice());
    EXPECT_EQ(engine->DeviceName(), "");
    // Filled with a value that is not silence, so a buffer left untouched can be told from one
    // filled with zeros.
    float out[4] = {7, 7, 7, 7};
    EXPECT_FALSE(engine->Render(out));
    EXPECT_EQ(out[0], 7.0f);
    engine->Attach(scene);
    EXPECT_EQ(engine->AttachedSceneCount(), 1u);
    AudioSource* source = AddSource("Coin", "Tone");
    source->SetGroup("Effects");
    source->SetVolume(0.8f);
    engine->Mixer().SetGroupVolume("Effects", 0.5f);
    engine->Mixer().SetMasterVolume(3.0f);
    // Source 0.8 times group 0.5 times master 1.0 gives 0.4. The master was asked for 3.0 but is
    // held at 1.0, and a group that was never set reads 1.0.
    EXPECT_FLOAT_EQ(source->OutputGain(), 0.4f);
    EXPECT_EQ(engine->Mixer().MasterVolume(), 1.0f);
    EXPECT_EQ(engine->Mixer().GroupVolume("Music"), 1.0f);
    // Being attached to a silent engine changes nothing about timing: the source still follows the
    // frame clock and has no voice.
    source->Play();
    Run(0.2);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->DeviceVoice(), 0u);
    EXPECT_NEAR(source->PlaybackSeconds(), 0.2, 1e-3);
}

TEST(AudioSourceContent, ASceneFileSetsEveryFieldAndPlayOnStartPlays) {
    audio_test::TempContent content;
    content.Write("Music.wav", audio_test::ToneWav(0.5));
    engine::ComponentRegistry registry;
    // Has to come before loading, as the loader looks up the type name "AudioSource" in this
    // registry.
    engine::RegisterAudioComponents(registry);
    engine::Scene scene("audio", engine::Services{nullptr, nullptr, nullptr, nullptr, content.Dir(), nullptr});
    const char* json = R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource",
        "clip": "Music", "loop": true, "volume": 0.25, "pitch": 1.5, "playOnStart": true, "group": "Music"}]}]})";
    const auto result = engine::SceneLoader(registry, "").LoadText(json, "audio.json", scene);
    // The streamed message is evaluated just on failure, so errors.front() is not reached with an
    // empty list.
    ASSERT_TRUE(result.Ok()) << result.errors.front();
    auto* source = scene.Find("Music")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, "Music");
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->volume, 0.25f);
    EXPECT_EQ(source->pitch, 1.5f);
    EXPECT_EQ(source->group, "Music");
    scene.Step(kFrame);
    EXPECT_TRUE(source->IsPlaying());
}

}  // namespace
