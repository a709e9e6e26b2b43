#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Small WAV files made in memory, and a throw-away content folder to read them from.
namespace audio_test {

/// The fields of a plain RIFF WAVE header, with `data` as the data chunk's bytes.
struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 44100;
    uint16_t bits = 16;
    std::vector<uint8_t> data;
};

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

/// A "fmt " chunk, header included.
inline std::vector<uint8_t> FormatChunk(const WavSpec& wav) {
    std::vector<uint8_t> out;
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, wav.format);
    Put16(out, wav.channels);
    Put32(out, wav.sampleRate);
    Put32(out, wav.sampleRate * wav.channels * wav.bits / 8);
    Put16(out, wav.channels * wav.bits / 8);
    Put16(out, wav.bits);
    return out;
}

/// Any chunk, header and pad byte included.
inline std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out;
    PutTag(out, tag);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
    return out;
}

/// "RIFF" + size + "WAVE" around `chunks`.
inline std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body;
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, static_cast<uint32_t>(body.size() + 4));
    PutTag(out, "WAVE");
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<uint8_t> MakeWav(const WavSpec& wav) { return Riff({FormatChunk(wav), Chunk("data", wav.data)}); }

/// 16-bit mono samples of a sine tone.
inline std::vector<uint8_t> ToneSamples(double seconds, uint32_t rate, double hz, double amplitude) {
    std::vector<uint8_t> out;
    const auto frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i)
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(
                       std::lround(32767.0 * amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate)))));
    return out;
}

/// A tone clip file's bytes: 16-bit mono at `rate`.
inline std::vector<uint8_t> ToneWav(double seconds, uint32_t rate = 44100, double hz = 440.0, double amplitude = 0.5) {
    WavSpec wav;
    wav.sampleRate = rate;
    wav.data = ToneSamples(seconds, rate, hz, amplitude);
    return MakeWav(wav);
}

/// Picks OpenAL's null backend unless whoever runs the tests chose a driver. Call
/// before the first OpenAL call of the process: the library reads it once.
inline void PreferNullDriver() { setenv("ALSOFT_DRIVERS", "null", 0); }

/// A content folder under /tmp with a `sounds/` folder, removed with the object.
class TempContent {
public:
    TempContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "layover-audio-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "sounds");
    }
    ~TempContent() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    std::string Dir() const { return root_.string(); }
    std::string SoundsDir() const { return (root_ / "sounds").string(); }
    /// Writes `sounds/<file>`.
    void Write(const std::string& file, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(root_ / "sounds" / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path root_;
};

}  // namespace audio_test
