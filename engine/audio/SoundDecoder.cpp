/*
 * Turns WAV and Ogg Vorbis data into interleaved 16-bit samples. DecodeSoundFile checks the
 * extension, loads the whole file and passes the bytes to the matching decoder. DecodeWav walks
 * the RIFF chunks, remembers the format and converts the first data chunk, while DecodeOgg leaves
 * the parsing to stb_vorbis. The WAV byte helpers do not check bounds, so their callers compare
 * lengths before reading.
 */
#include "engine/audio/SoundDecoder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// Three four-byte fields: the RIFF tag, a size and the WAVE type.
constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kPlainFormatBytes = 16;
constexpr size_t kExtensibleFormatBytes = 40;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 384000;
// A clip file larger than this is a mistake (a whole album?), not a sound effect.
constexpr std::streamoff kMaxFileBytes = 64 << 20;
// The tail of KSDATAFORMAT_SUBTYPE_PCM after its leading format tag.
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Little-endian: the bytes 0x44 0xAC give 0xAC44, which is 44100. Both bytes must lie inside `b`.
uint16_t U16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

uint32_t U32(std::span<const uint8_t> b, size_t at) {
    // Each byte is widened to unsigned first, so the top one is not shifted into the sign bit of
    // an int.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Compares exactly four bytes with no terminator, which is why the format chunk is matched as "fmt
// " with its space.
bool HasTag(std::span<const uint8_t> b, size_t at, const char* tag) { return std::memcmp(&b[at], tag, 4) == 0; }

// A chunk id for messages: printable as is, otherwise in hex.
std::string TagText(std::span<const uint8_t> b, size_t at) {
    std::string text = "'";
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t c = b[at + i];
        if (std::isprint(c)) {
            text.push_back(static_cast<char>(c));
        } else {
            static const char kHex[] = "0123456789abcdef";
            text += "\\x";
            // High half first, then low: byte 0x1f is shown as \x1f.
            text.push_back(kHex[c >> 4]);
            text.push_back(kHex[c & 15]);
        }
    }
    return text + "'";
}

std::string FormatName(uint16_t tag) {
    switch (tag) {
        case 2: return "Microsoft ADPCM";
        case 3: return "IEEE float";
        case 6: return "A-law";
        case 7: return "mu-law";
        case 0x11: return "IMA ADPCM";
        case 0x55: return "MP3";
        default: return "unknown";
    }
}

struct WavFormat {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    size_t blockAlign = 0;
};

// Collects the first problem of one file, prefixed with the file's name.
class Failure {
public:
    Failure(std::string_view source, std::string& error) : source_(source), error_(error) {}
    // The result is false in every case, so a check can report and leave with a single `return
    // fail(...)`.
    bool operator()(const std::string& what) const {
        error_ = std::string(source_) + ": " + what;
        return false;
    }

private:
    std::string_view source_;
    std::string& error_;
};

bool CheckFormatTag(std::span<const uint8_t> fmt, const Failure& fail) {
    const uint16_t tag = U16(fmt, 0);
    if (tag == kFormatPcm) return true;
    if (tag != kFormatExtensible)
        return fail("format " + std::to_string(tag) + " (" + FormatName(tag) +
                    ") is not PCM; only 8- and 16-bit PCM is read");
    // The sub-format is a 16-byte GUID at offset 24, so 40 bytes must be there before it is read.
    // Its first two bytes are the real format tag.
    if (fmt.size() < kExtensibleFormatBytes)
        return fail("extensible fmt chunk is " + std::to_string(fmt.size()) + " bytes, needs " +
                    std::to_string(kExtensibleFormatBytes));
    if (U16(fmt, 24) != kFormatPcm || std::memcmp(&fmt[26], kPcmGuidTail, sizeof kPcmGuidTail) != 0)
        return fail("extensible format with a sub-format other than PCM");
    return true;
}

bool ReadFormat(std::span<const uint8_t> fmt, WavFormat& out, const Failure& fail) {
    if (fmt.size() < kPlainFormatBytes)
        return fail("fmt chunk is " + std::to_string(fmt.size()) + " bytes, needs at least 16");
    if (!CheckFormatTag(fmt, fail)) return false;
    out.channels = U16(fmt, 2);
    const uint32_t rate = U32(fmt, 4);
    out.blockAlign = U16(fmt, 12);
    out.bits = U16(fmt, 14);
    if (out.channels != 1 && out.channels != 2)
        return fail(std::to_string(out.channels) + " channels; only mono and stereo are played");
    // Tested while still unsigned: a huge rate cast to int first could turn negative and slip
    // under the upper limit.
    if (rate == 0 || rate > kMaxSampleRate)
        return fail("sample rate " + std::to_string(rate) + " Hz is out of range (1 to 384000)");
    out.sampleRate = static_cast<int>(rate);
    if (out.bits != 8 && out.bits != 16)
        return fail(std::to_string(out.bits) + " bits per sample; only 8 and 16 are read");
    // For 16-bit stereo this is 2 * 16 / 8 = 4. With channels and bits already checked, a match
    // also means blockAlign is not zero, and ReadSamples divides by it.
    if (out.blockAlign != static_cast<size_t>(out.channels * out.bits / 8))
        return fail("block align " + std::to_string(out.blockAlign) + " does not match " +
                    std::to_string(out.channels) + " channel(s) of " + std::to_string(out.bits) + " bits");
    return true;
}

bool ReadSamples(std::span<const uint8_t> data, const WavFormat& format, PcmSound& out, const Failure& fail) {
    if (data.empty()) return fail("data chunk holds no samples");
    if (data.size() % format.blockAlign != 0)
        return fail("data chunk of " + std::to_string(data.size()) + " bytes is not a whole number of " +
                    std::to_string(format.blockAlign) + "-byte frames");
    out.channels = format.channels;
    out.sampleRate = format.sampleRate;
    // One entry per channel value, not per frame: 8 bytes of 16-bit stereo make 4 samples in 2
    // frames.
    out.samples.resize(data.size() / (format.bits / 8));
    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and
    // 255 becomes 32512. 16-bit ones are signed already, and 0xFFFF reads as -1.
    for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = format.bits == 8 ? static_cast<int16_t>((data[i] - 128) * 256)
                                          : static_cast<int16_t>(U16(data, 2 * i));
    return true;
}

bool CheckRiffHeader(std::span<const uint8_t> bytes, const Failure& fail) {
    if (bytes.size() < kRiffHeaderBytes)
        return fail("too short for a RIFF header (" + std::to_string(bytes.size()) + " bytes)");
    if (!HasTag(bytes, 0, "RIFF")) return fail("not a RIFF file (starts with " + TagText(bytes, 0) + ")");
    if (!HasTag(bytes, 8, "WAVE")) return fail("a RIFF file of type " + TagText(bytes, 8) + ", not WAVE");
    return true;
}

std::string LowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "pack.v2/click" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    // The unsigned char parameter matters, since std::tolower is undefined for negative values
    // other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, const Failure& fail) {
    // Opening at the end makes tellg return the file size. It is checked against the limit before
    // any memory is reserved, and seekg then goes back to the start.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return fail("cannot open the file");
    const std::streamoff size = file.tellg();
    if (size < 0) return fail("cannot read the file");
    if (size > kMaxFileBytes) return fail("file of " + std::to_string(size) + " bytes is too large for a clip");
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return fail("cannot read the file");
    return true;
}

}  // namespace

bool DecodeWav(std::span<const uint8_t> bytes, std::string_view source, PcmSound& out, std::string& error) {
    const Failure fail(source, error);
    if (!CheckRiffHeader(bytes, fail)) return false;
    WavFormat format;
    bool haveFormat = false;
    // The condition guarantees a whole chunk header at `at`; a tail shorter than 8 bytes ends the
    // walk.
    for (size_t at = kRiffHeaderBytes; at + kChunkHeaderBytes <= bytes.size();) {
        const uint32_t size = U32(bytes, at + 4);
        const size_t body = at + kChunkHeaderBytes;
        // Written as a subtraction, which cannot wrap because body is at most bytes.size(),
        // whereas body + size could overflow where size_t has 32 bits.
        if (size > bytes.size() - body)
            return fail("chunk " + TagText(bytes, at) + " claims " + std::to_string(size) + " bytes but only " +
                        std::to_string(bytes.size() - body) + " follow (truncated file?)");
        const std::span<const uint8_t> chunk = bytes.subspan(body, size);
        if (HasTag(bytes, at, "fmt ")) {
            if (!ReadFormat(chunk, format, fail)) return false;
            haveFormat = true;
        } else if (HasTag(bytes, at, "data")) {
            if (!haveFormat) return fail("data chunk comes before the fmt chunk");
            // Later chunks are not looked at once the samples are found.
            return ReadSamples(chunk, format, out, fail);
        }
        // A 5-byte chunk at 12 has its body at 20, so the next header is at 26. If the last pad
        // byte is absent, `at` passes the end and the loop stops.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    return fail(haveFormat ? "no data chunk" : "no fmt chunk");
}

bool DecodeOgg(std::span<const uint8_t> bytes, std::string_view source, PcmSound& out, std::string& error) {
    const Failure fail(source, error);
    // stb_vorbis takes the length as an int.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("file too large");
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    // A negative count is a decoding error and zero an empty stream. Freeing is correct for both,
    // as free accepts null.
    if (frames <= 0 || !decoded) {
        std::free(decoded);
        return fail(frames == 0 ? "Ogg Vorbis stream holds no samples" : "not a readable Ogg Vorbis stream");
    }
    const bool usable = (channels == 1 || channels == 2) && rate > 0 && rate <= kMaxSampleRate;
    if (usable) {
        out.channels = channels;
        out.sampleRate = rate;
        // stb_vorbis counts frames per channel, so 1000 stereo frames are 2000 values.
        out.samples.assign(decoded, decoded + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    }
    std::free(decoded);  // stb_vorbis allocates with malloc
    if (!usable)
        return fail(std::to_string(channels) + " channels at " + std::to_string(rate) +
                    " Hz; only mono and stereo up to 384000 Hz are played");
    return true;
}

bool DecodeSoundFile(const std::string& path, PcmSound& out, std::string& error) {
    const Failure fail(path, error);
    const std::string ext = LowerExtension(path);
    // Refused before the file is opened, so an unsupported type costs no read.
    if (ext != ".wav" && ext != ".ogg") return fail("not a .wav or .ogg file");
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, fail)) return false;
    return ext == ".wav" ? DecodeWav(bytes, path, out, error) : DecodeOgg(bytes, path, out, error);
}

}  // namespace engine
