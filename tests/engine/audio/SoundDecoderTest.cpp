/*
 * Checks that sound files decode to the right samples and that bad input fails with a useful
 * message. WAV input is built in memory with the kit's chunk helpers, and most broken files are a
 * good one with a few header bytes overwritten at fixed offsets. Ogg input comes from a recorded
 * fixture beside this source, whole or cut short. A failing decode must return false and start its
 * error with the name or path it was given, so the tests compare text as well as results.
 */
#include "engine/audio/SoundDecoder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/audio/AudioTestKit.h"

namespace {

using audio_test::Chunk;
using audio_test::FormatChunk;
using audio_test::MakeWav;
using audio_test::Put16;
using audio_test::Put32;
using audio_test::Riff;
using audio_test::WavSpec;
using Bytes = std::vector<uint8_t>;

// A quarter second of 440 Hz left and 660 Hz right at 22050 Hz, encoded with oggenc -q 0.
const std::string kOgg = (std::filesystem::path(__FILE__).parent_path() / "data/stereo_tone.ogg").string();

// The cast keeps the two's complement bits, so -5 becomes 0xFFFB and is stored as FB FF.
Bytes LittleEndian16(std::initializer_list<int16_t> values) {
    Bytes out;
    for (int16_t v : values) Put16(out, static_cast<uint16_t>(v));
    return out;
}

TEST(DecodeWav, ReadsEightAndSixteenBitMonoAndStereo) {
    struct Case {
        const char* name;
        uint16_t bits, channels;
        Bytes data;
        std::vector<int16_t> samples;
    };
    // 8-bit WAV samples are unsigned around 128 and are widened as (v - 128) * 256: 0 gives
    // -32768, 64 gives -16384 and 255 gives 32512. 16-bit samples come through unchanged.
    const Case cases[] = {
        {"8-bit mono", 8, 1, {0, 128, 255}, {-32768, 0, 32512}},
        {"8-bit stereo", 8, 2, {0, 255, 128, 64}, {-32768, 32512, 0, -16384}},
        {"16-bit mono", 16, 1, LittleEndian16({-32768, 1, 32767}), {-32768, 1, 32767}},
        {"16-bit stereo", 16, 2, LittleEndian16({-5, 5, 1000, -1000}), {-5, 5, 1000, -1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WavSpec takes channels before the rate and bits, whereas Case lists bits first, so mind
        // the order here.
        WavSpec wav{1, c.channels, 22050, c.bits, c.data};
        engine::PcmSound pcm;
        std::string error;
        ASSERT_TRUE(engine::DecodeWav(MakeWav(wav), "t.wav", pcm, error)) << error;
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.sampleRate, 22050);
        EXPECT_EQ(pcm.samples, c.samples);
        // A frame is one sample per channel, so four stereo samples make two frames.
        EXPECT_EQ(pcm.FrameCount(), c.samples.size() / c.channels);
    }
}

TEST(DecodeWav, SkipsUnknownChunksAndTheirPadBytes) {
    WavSpec wav;
    wav.data = LittleEndian16({7, -7});
    // The LIST body has 3 bytes, so a pad byte follows that its size field does not count. A
    // reader that forgets it would look for the fmt chunk one byte too early.
    const Bytes file = Riff({Chunk("LIST", {1, 2, 3}), FormatChunk(wav), Chunk("fact", {0, 0, 0, 0}),
                             Chunk("data", wav.data)});
    engine::PcmSound pcm;
    std::string error;
    ASSERT_TRUE(engine::DecodeWav(file, "t.wav", pcm, error)) << error;
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{7, -7}));
}

TEST(DecodeWav, ReadsExtensiblePcm) {
    Bytes fmt;
    // 0xFFFE marks the extensible form, where the real format stands in the GUID at the end. The
    // body is 16 basic bytes, 2 for the extension size and 22 of extension, 40 in all.
    Put16(fmt, 0xFFFE);
    Put16(fmt, 1);
    Put32(fmt, 44100);
    Put32(fmt, 88200);
    Put16(fmt, 2);
    Put16(fmt, 16);
    Put16(fmt, 22);  // extension size
    Put16(fmt, 16);  // valid bits
    Put32(fmt, 4);   // channel mask: front centre
    // The first two bytes, little-endian, are the actual format code: 1, which is PCM.
    const uint8_t pcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), pcmGuid, pcmGuid + 16);
    engine::PcmSound pcm;
    std::string error;
    ASSERT_TRUE(engine::DecodeWav(Riff({Chunk("fmt ", fmt), Chunk("data", LittleEndian16({3}))}), "t.wav", pcm, error))
        << error;
    EXPECT_EQ(pcm.samples, std::vector<int16_t>{3});
}

// Offsets into MakeWav's output: RIFF header 12, fmt header 8 + body 16, data header 8.
constexpr size_t kFormatTag = 20, kChannels = 22, kRate = 24, kBlockAlign = 32, kBits = 34, kDataSize = 40;

// Overwrites bytes in place without growing the buffer, so at + 1 must lie inside it.
void Set16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Low half first, matching the little-endian order of Put32.
void Set32(Bytes& b, size_t at, uint32_t v) {
    Set16(b, at, v & 0xFFFF);
    Set16(b, at + 2, v >> 16);
}

TEST(DecodeWav, BrokenHeadersGiveAnErrorNamingTheFile) {
    WavSpec good;
    // Four samples make 8 data bytes, the number that the "only 8 follow" message below refers to.
    good.data = LittleEndian16({1, 2, 3, 4});
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        const char* fragment;
    };
    // Wraps an edit into a function that builds a fresh good file and then damages it, so no case
    // sees another's changes. The edit is copied because the returned lambda outlives the
    // parameter; good can be a reference since it lives for the whole test.
    const auto edited = [&good](std::function<void(Bytes&)> edit) {
        return [&good, edit] {
            Bytes b = MakeWav(good);
            edit(b);
            return b;
        };
    };
    // Some edits upset two rules at once, so the expected text also fixes the order of checks: 24
    // bits with a block align still at 2 must be reported as a bit depth problem. A data size of 7
    // fits in the file and so reaches the whole-frame check, while 1000 fails earlier for running
    // past the end.
    const Case cases[] = {
        {"empty file", [] { return Bytes{}; }, "too short for a RIFF header (0 bytes)"},
        {"a few bytes", [] { return Bytes{'R', 'I', 'F'}; }, "too short"},
        {"not RIFF", edited([](Bytes& b) { b[0] = 'X'; }), "not a RIFF file (starts with 'XIFF')"},
        {"RIFF but not WAVE", edited([](Bytes& b) { b[8] = 'A'; b[9] = 'V'; b[10] = 'I'; b[11] = ' '; }),
         "of type 'AVI ', not WAVE"},
        {"no chunks", [] { return Riff({}); }, "no fmt chunk"},
        {"no data chunk", [&good] { return Riff({FormatChunk(good)}); }, "no data chunk"},
        {"data before fmt", [&good] { return Riff({Chunk("data", good.data), FormatChunk(good)}); },
         "data chunk comes before the fmt chunk"},
        {"fmt too short", [] { return Riff({Chunk("fmt ", {1, 0, 1, 0}), Chunk("data", {0, 0})}); },
         "fmt chunk is 4 bytes, needs at least 16"},
        {"float samples", edited([](Bytes& b) { Set16(b, kFormatTag, 3); }), "format 3 (IEEE float) is not PCM"},
        {"ADPCM", edited([](Bytes& b) { Set16(b, kFormatTag, 2); }), "Microsoft ADPCM"},
        {"extensible but short", edited([](Bytes& b) { Set16(b, kFormatTag, 0xFFFE); }),
         "extensible fmt chunk is 16 bytes, needs 40"},
        {"no channels", edited([](Bytes& b) { Set16(b, kChannels, 0); }), "0 channels; only mono and stereo"},
        {"six channels", edited([](Bytes& b) { Set16(b, kChannels, 6); }), "6 channels"},
        {"zero sample rate", edited([](Bytes& b) { Set32(b, kRate, 0); }), "sample rate 0 Hz is out of range"},
        {"absurd sample rate", edited([](Bytes& b) { Set32(b, kRate, 0xFFFFFFFF); }), "out of range"},
        {"24-bit samples", edited([](Bytes& b) { Set16(b, kBits, 24); }), "24 bits per sample"},
        {"wrong block align", edited([](Bytes& b) { Set16(b, kBlockAlign, 4); }),
         "block align 4 does not match 1 channel(s) of 16 bits"},
        {"data past the end", edited([](Bytes& b) { Set32(b, kDataSize, 1000); }),
         "chunk 'data' claims 1000 bytes but only 8 follow"},
        {"chunk size near 4 GiB", edited([](Bytes& b) { Set32(b, kDataSize, 0xFFFFFFFF); }), "claims 4294967295"},
        {"odd data size", edited([](Bytes& b) { Set32(b, kDataSize, 7); }),
         "7 bytes is not a whole number of 2-byte frames"},
        {"empty data", [&good] { return Riff({FormatChunk(good), Chunk("data", {})}); },
         "data chunk holds no samples"},
        {"binary chunk id", [] { return Riff({Bytes{1, 2, 'z', 'z', 100, 0, 0, 0}}); }, "chunk '\\x01\\x02zz' claims 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PcmSound pcm;
        std::string error;
        EXPECT_FALSE(engine::DecodeWav(c.make(), "content/sounds/Broken.wav", pcm, error));
        // rfind with position 0 can match just at the start, so a result of 0 means the message
        // begins with the file name.
        EXPECT_EQ(error.rfind("content/sounds/Broken.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(DecodeWav, EveryTruncationOfAGoodFileFailsWithAMessage) {
    WavSpec wav;
    wav.channels = 2;
    wav.data = LittleEndian16({1, 2, 3, 4, 5, 6});
    const Bytes file = Riff({Chunk("LIST", {9, 9, 9}), FormatChunk(wav), Chunk("data", wav.data)});
    // The file is 68 bytes and is cut at each size from 0 to 67, including inside headers and at
    // the LIST pad byte. The data chunk comes last and has an even size, so losing even one byte
    // removes part of a sample.
    for (size_t size = 0; size < file.size(); ++size) {
        SCOPED_TRACE(size);
        engine::PcmSound pcm;
        std::string error;
        // The span is a view of the first bytes, so nothing is copied for each length.
        EXPECT_FALSE(engine::DecodeWav(std::span(file).first(size), "cut.wav", pcm, error));
        EXPECT_EQ(error.rfind("cut.wav: ", 0), 0u) << error;
    }
}

TEST(DecodeOgg, DecodesAStereoVorbisFile) {
    engine::PcmSound pcm;
    std::string error;
    ASSERT_TRUE(engine::DecodeSoundFile(kOgg, pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.sampleRate, 22050);
    // The tolerance is about 220 frames at this rate, so the length need not match to the sample.
    EXPECT_NEAR(pcm.Seconds(), 0.25, 0.01);
    // The fixture is 440 Hz on the left and 660 Hz on the right: the channels differ.
    int differing = 0;
    // Samples are interleaved, so i is left and i + 1 is right. Each comparison adds 0 or 1, and
    // the i + 1 bound keeps the pair inside the buffer.
    for (size_t i = 0; i + 1 < pcm.samples.size(); i += 2) differing += pcm.samples[i] != pcm.samples[i + 1];
    EXPECT_GT(differing, static_cast<int>(pcm.FrameCount() / 2));
    // A loud peak shows that real signal was decoded and not near silence.
    EXPECT_GT(*std::max_element(pcm.samples.begin(), pcm.samples.end()), 5000);
}

TEST(DecodeOgg, GarbageAndCutStreamsGiveAnErrorNamingTheFile) {
    engine::PcmSound whole;
    std::string error;
    // Proves that the intact fixture decodes, so the failure of its cut version below comes from
    // the cut.
    ASSERT_TRUE(engine::DecodeSoundFile(kOgg, whole, error)) << error;
    std::vector<uint8_t> file;
    {
        std::ifstream in(kOgg, std::ios::binary);
        // The stream iterator reads raw bytes without skipping whitespace, and the empty braces
        // stand for end of file.
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The cut case needs the fixture to hold at least 60 bytes. The last case is a valid WAV,
    // which shows that DecodeOgg goes by the bytes and not by the name.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"headers only", Bytes(file.begin(), file.begin() + 60)},
        {"a WAV named .ogg", MakeWav(WavSpec{1, 1, 8000, 16, LittleEndian16({1, 2})})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        engine::PcmSound pcm;
        EXPECT_FALSE(engine::DecodeOgg(bytes, "Music.ogg", pcm, error));
        EXPECT_EQ(error.rfind("Music.ogg: ", 0), 0u) << error;
    }
}

TEST(DecodeSoundFile, MissingFilesAndUnknownKindsNameThePath) {
    // The kind comes from the extension in either case: .OGG gets as far as opening the file, .mp3
    // does not. In the last path the .wav belongs to a folder, so the file itself has no
    // extension.
    const std::pair<std::string, const char*> cases[] = {
        {"/nonexistent/Click.wav", "/nonexistent/Click.wav: cannot open the file"},
        {"/nonexistent/Click.OGG", "/nonexistent/Click.OGG: cannot open the file"},
        {"content/sounds/Click.mp3", "content/sounds/Click.mp3: not a .wav or .ogg file"},
        {"content/sounds.wav/Click", "content/sounds.wav/Click: not a .wav or .ogg file"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        engine::PcmSound pcm;
        std::string error;
        EXPECT_FALSE(engine::DecodeSoundFile(path, pcm, error));
        // Compares the whole message, not just its start.
        EXPECT_EQ(error, message);
    }
}

}  // namespace
