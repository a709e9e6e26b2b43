/*
 * Checks how clips are found by bare name in a sounds folder, decoded, cached and, on failure,
 * explained. Each test fills a temporary folder, asks the library for clips with Get and reads the
 * problem from ErrorFor if it gets null. The library is built without device buffers, so no audio
 * device is needed.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/audio/AudioTestKit.h"

namespace {

using audio_test::TempContent;
using audio_test::ToneWav;

// The tolerance of 1e-4 s is about four samples at 44100 Hz, enough for rounding the length to
// whole samples. Deleting the file before the second Get proves that the same clip object comes
// from memory.
TEST(ClipLibrary, LoadsAClipByNameOnceAndKeepsIt) {
    TempContent content;
    content.Write("Click.wav", ToneWav(0.04));
    engine::ClipLibrary clips(content.SoundsDir(), false);
    const engine::AudioClip* clip = clips.Get("Click");
    ASSERT_NE(clip, nullptr) << clips.ErrorFor("Click");
    EXPECT_EQ(clip->name, "Click");
    EXPECT_EQ(clip->path, content.SoundsDir() + "/Click.wav");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_NEAR(clip->Seconds(), 0.04, 1e-4);
    EXPECT_EQ(clip->buffer, 0u);  // no device buffers were asked for
    std::filesystem::remove(clip->path);
    EXPECT_EQ(clips.Get("Click"), clip);  // the cache answers; the file is not read again
    EXPECT_EQ(clips.LoadedCount(), 1u);
}

TEST(ClipLibrary, FindsOggWhenThereIsNoWav) {
    TempContent content;
    // The fixture is located from the path of this source file, so the source tree must be
    // reachable when the test runs. If it is missing, copy_file throws and the test fails there.
    const auto fixture = std::filesystem::path(__FILE__).parent_path() / "data/stereo_tone.ogg";
    std::filesystem::copy_file(fixture, content.SoundsDir() + "/Music.ogg");
    engine::ClipLibrary clips(content.SoundsDir(), false);
    const engine::AudioClip* clip = clips.Get("Music");
    ASSERT_NE(clip, nullptr) << clips.ErrorFor("Music");
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->path, content.SoundsDir() + "/Music.ogg");
}

TEST(ClipLibrary, UnreadableClipsReportTheFileAndTheProblem) {
    TempContent content;
    content.Write("Broken.wav", {'R', 'I', 'F', 'F'});
    const std::string dir = content.SoundsDir();
    // Covers a file that is absent, one that is cut short, and names that are refused for their
    // form. An extension or a folder in the name is an error even if such a file exists.
    const std::pair<const char*, std::string> cases[] = {
        {"Missing", dir + "/Missing.wav: no such file (nor .ogg)"},
        {"Broken", dir + "/Broken.wav: too short for a RIFF header (4 bytes)"},
        {"Click.wav", dir + "/Click.wav: name the clip without its extension (\"Click\")"},
        {"../secret", dir + "/../secret: a clip is named by its file name alone, e.g. \"Click\""},
        {"", dir + "/: a clip is named by its file name alone, e.g. \"Click\""},
    };
    engine::ClipLibrary clips(dir, false);
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        // Get has to come first, since ErrorFor reports what the last attempt at that name
        // recorded. Failed names do not count as loaded.
        EXPECT_EQ(clips.Get(name), nullptr);
        EXPECT_EQ(clips.ErrorFor(name), message);
    }
    EXPECT_EQ(clips.LoadedCount(), 0u);
    EXPECT_EQ(clips.ErrorFor("NeverAsked"), "");
}

}  // namespace
