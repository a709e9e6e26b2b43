/*
 * Finds, decodes and caches sound clips by name, uploading their samples to OpenAL when buffers
 * are wanted. Get consults the map first and calls Load on a miss; Load goes through PathFor, the
 * decoder and then Upload, and the first of them to fail leaves its message in the entry with no
 * clip. The library owns the device buffers and deletes them in its destructor, so the OpenAL
 * context must still be current then.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>

#include <AL/al.h>

#include "engine/audio/SoundDecoder.h"

namespace engine {
namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

ClipLibrary::ClipLibrary(std::string soundsDir, bool makeBuffers)
    : soundsDir_(std::move(soundsDir)), makeBuffers_(makeBuffers) {}

ClipLibrary::~ClipLibrary() {
    for (auto& [name, entry] : entries_)
        if (entry.clip && entry.clip->buffer) {
            ALuint buffer = entry.clip->buffer;
            alDeleteBuffers(1, &buffer);
        }
}

const AudioClip* ClipLibrary::Get(std::string_view name) {
    auto it = entries_.find(name);
    // Failed loads are stored as well, so a later request returns null without touching the disk.
    // Map entries do not move, so clip pointers handed out earlier stay valid as more are added.
    if (it == entries_.end()) it = entries_.emplace(std::string(name), Load(name)).first;
    return it->second.clip.get();
}

const std::string& ClipLibrary::ErrorFor(std::string_view name) const {
    static const std::string kNone;
    auto it = entries_.find(name);
    return it == entries_.end() ? kNone : it->second.error;
}

size_t ClipLibrary::LoadedCount() const {
    size_t count = 0;
    for (const auto& [name, entry] : entries_) count += entry.clip ? 1 : 0;
    return count;
}

ClipLibrary::Entry ClipLibrary::Load(std::string_view name) const {
    Entry entry;
    const std::string path = PathFor(name, entry.error);
    if (path.empty()) return entry;
    PcmSound pcm;
    if (!DecodeSoundFile(path, pcm, entry.error)) return entry;
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    clip->path = path;
    clip->channels = pcm.channels;
    clip->sampleRate = pcm.sampleRate;
    clip->frameCount = pcm.FrameCount();
    // The clip joins the entry only after a successful upload; otherwise it is dropped here and
    // Get returns null.
    if (makeBuffers_ && !Upload(pcm, *clip, entry.error)) return entry;
    entry.clip = std::move(clip);
    return entry;
}

std::string ClipLibrary::PathFor(std::string_view name, std::string& error) const {
    const std::string base = soundsDir_ + "/" + std::string(name);
    // Rejecting separators and a leading dot keeps the lookup directly inside the sounds folder.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.front() == '.') {
        error = base + ": a clip is named by its file name alone, e.g. \"Click\"";
        return {};
    }
    if (EndsWith(name, ".wav") || EndsWith(name, ".ogg")) {
        // Both extensions are four characters long, so "Click.wav" is answered with the suggestion
        // "Click".
        error = base + ": name the clip without its extension (\"" +
                std::string(name.substr(0, name.size() - 4)) + "\")";
        return {};
    }
    for (const char* ext : {".wav", ".ogg"}) {
        // The error_code overload does not throw; a path that cannot be examined counts as not
        // found.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(base + ext, ignored)) return base + ext;
    }
    error = base + ".wav: no such file (nor .ogg)";
    return {};
}

bool ClipLibrary::Upload(const PcmSound& pcm, AudioClip& clip, std::string& error) const {
    // Clears any error left by earlier OpenAL calls, which would otherwise be blamed on this
    // upload.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is passed in bytes, two per 16-bit sample. OpenAL copies the data, so the decoded
    // samples may be freed afterwards.
    if (alGetError() == AL_NO_ERROR)
        alBufferData(buffer, format, pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size() * 2),
                     pcm.sampleRate);
    // Catches a failure of alBufferData; if generating the buffer failed, the check above has
    // already consumed that error and the buffer name is still 0.
    if (alGetError() != AL_NO_ERROR) {
        if (alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
        error = clip.path + ": the audio device refused its samples";
        return false;
    }
    clip.buffer = buffer;
    return true;
}

}  // namespace engine
