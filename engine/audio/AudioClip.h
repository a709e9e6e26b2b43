#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct PcmSound;

/// One sound read from the sounds folder: its format, its length and, while a
/// device is open, the device buffer holding its samples.
struct AudioClip {
    std::string name;       ///< The clip's name, e.g. "Click".
    std::string path;       ///< The file it was read from.
    int channels = 0;       ///< 1 (mono) or 2 (stereo).
    int sampleRate = 0;     ///< Sample frames per second.
    size_t frameCount = 0;  ///< Sample frames. [Limit: > 0]
    uint32_t buffer = 0;    ///< The device's buffer name; 0 when no device is open.

    /// Length in seconds at pitch 1.
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frameCount) / sampleRate : 0.0; }
};

/// The clips of one sounds folder, loaded on first use and kept by name: "Click"
/// is `<folder>/Click.wav`, else `<folder>/Click.ogg`. A clip that cannot be read
/// is remembered as missing with its error, so a broken file is read and reported once.
class ClipLibrary {
public:
    /// `makeBuffers`: upload samples to the current OpenAL context; without it only
    /// the format and length are kept (silent runs).
    ClipLibrary(std::string soundsDir, bool makeBuffers);
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    /// The clip called `name`, loading it now if needed; nullptr when it cannot be read.
    const AudioClip* Get(std::string_view name);
    /// Why `name` could not be loaded ("<file>: <problem>"), or "" if it loaded or was never asked for.
    const std::string& ErrorFor(std::string_view name) const;
    /// The folder clips are read from.
    const std::string& SoundsDir() const { return soundsDir_; }
    /// Clips loaded successfully so far.
    size_t LoadedCount() const;
    /// Whether clips carry device buffers.
    bool MakesBuffers() const { return makeBuffers_; }

private:
    struct Entry {
        std::unique_ptr<AudioClip> clip;  // null when loading failed
        std::string error;
    };
    Entry Load(std::string_view name) const;
    std::string PathFor(std::string_view name, std::string& error) const;
    bool Upload(const PcmSound& pcm, AudioClip& clip, std::string& error) const;

    std::string soundsDir_;
    bool makeBuffers_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
