// The game's own clips in content/sounds, as scripts/make_sounds.py writes them.

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/SoundDecoder.h"

namespace {

// One row per clip. The name is the file name without .wav, and both length limits are inclusive.
struct ClipCase {
    const char* name;
    int sampleRate;
    double minSeconds, maxSeconds;
};

// A clip is checked only if it has a row here, so a new sound needs one.
const ClipCase kClips[] = {
    {"Click", 44100, 0.03, 0.06},    {"Cash", 44100, 0.2, 0.3},       {"BuyCash", 44100, 0.3, 0.5},
    {"money_1", 44100, 0.15, 0.3},   {"money_2", 44100, 0.15, 0.3},   {"money_3", 44100, 0.15, 0.3},
    {"money_4", 44100, 0.15, 0.3},   {"money_5", 44100, 0.15, 0.3},   {"money_6", 44100, 0.15, 0.3},
    {"money_7", 44100, 0.15, 0.3},   {"money_8", 44100, 0.15, 0.3},   {"Music", 22050, 16.0, 30.0},
};

// Uses EXPECT because ASSERT needs a function returning void. After a failed read the caller still
// gets a PcmSound and goes on with its own checks.
engine::PcmSound Read(const char* name) {
    engine::PcmSound pcm;
    std::string error;
    EXPECT_TRUE(engine::DecodeSoundFile(std::string(LAYOVER_CONTENT_DIR "/sounds/") + name + ".wav", pcm, error))
        << error;
    return pcm;
}

// Samples are widened to int first, so -32768 gives a peak of 32768, which int16_t cannot hold. No
// samples gives 0.
int Peak(const engine::PcmSound& pcm) {
    int peak = 0;
    for (int16_t v : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

TEST(ShippedClips, EveryClipIsMonoAtItsRateAndLengthAndNeverClips) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        const engine::PcmSound pcm = Read(c.name);
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.sampleRate, c.sampleRate);
        EXPECT_GE(pcm.Seconds(), c.minSeconds);
        EXPECT_LE(pcm.Seconds(), c.maxSeconds);
        EXPECT_LT(Peak(pcm), 32000);  // headroom: nothing touches full scale
        EXPECT_GT(Peak(pcm), 8000);   // and nothing is too quiet to hear on a phone
    }
}

TEST(ShippedClips, EffectsStartAndEndOnSilenceSoTheyNeverClick) {
    for (const ClipCase& c : kClips) {
        // The music is a loop, so what matters is how its ends meet; the seam test below covers
        // that.
        if (std::string(c.name) == "Music") continue;
        SCOPED_TRACE(c.name);
        const engine::PcmSound pcm = Read(c.name);
        ASSERT_FALSE(pcm.samples.empty());
        // 200 is about 0.6 percent of full scale, so the edge need not be exactly zero.
        EXPECT_LT(std::abs(pcm.samples.front()), 200);
        EXPECT_LT(std::abs(pcm.samples.back()), 200);
    }
}

TEST(ShippedClips, TheMusicLoopJoinsWithoutAJump) {
    const engine::PcmSound pcm = Read("Music");
    ASSERT_GT(pcm.samples.size(), 2u);
    // Across the seam the step is no larger than the largest step inside the loop.
    int largestStep = 0;
    // Starts at 1 because each sample is compared with the one before it. The subtraction is done
    // in int, so even a full-scale swing fits.
    for (size_t i = 1; i < pcm.samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(pcm.samples[i] - pcm.samples[i - 1]));
    // The limit is stricter than the largest step itself: with a largest step of 1000, the jump
    // from last sample to first may be 250 at most.
    EXPECT_LE(std::abs(pcm.samples.front() - pcm.samples.back()), largestStep / 4);
}

}  // namespace
