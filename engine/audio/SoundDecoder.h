#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Decoded sound: interleaved signed 16-bit samples.
struct PcmSound {
    int channels = 0;              ///< 1 (mono) or 2 (stereo).
    int sampleRate = 0;            ///< Sample frames per second. [Limit: 1..384000]
    std::vector<int16_t> samples;  ///< channels * FrameCount() values, frame after frame.

    /// Sample frames (one value per channel each).
    size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    /// Length in seconds at normal speed.
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0.0; }
};

/// Reads a RIFF WAVE file held in memory: PCM, 8 or 16 bits, mono or stereo (plain
/// or WAVE_FORMAT_EXTENSIBLE), unknown chunks skipped. On failure returns false and
/// sets `error` to "<source>: <what is wrong>"; never reads outside `bytes`.
bool DecodeWav(std::span<const uint8_t> bytes, std::string_view source, PcmSound& out, std::string& error);

/// Decodes an Ogg Vorbis stream held in memory (mono or stereo), with the same
/// error contract as DecodeWav.
bool DecodeOgg(std::span<const uint8_t> bytes, std::string_view source, PcmSound& out, std::string& error);

/// Reads the file at `path` and decodes it by its extension (.wav or .ogg, any case).
bool DecodeSoundFile(const std::string& path, PcmSound& out, std::string& error);

}  // namespace engine
