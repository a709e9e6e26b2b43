/*
 * Loads image files into GL textures on first request and keeps them by path until the cache is
 * destroyed. Get looks a path up and calls Load on a miss; Load decodes to RGBA and uploads with a
 * mip chain built on the CPU. A file that cannot be read maps to one shared white texel, so
 * callers get a usable texture name either way. The GL context must be current from construction
 * to destruction.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <vector>

#include <glm/common.hpp>
#include <stb_image.h>

#include "engine/platform/Log.h"

namespace engine::gl {

namespace {

// Each texel the mean of the 2x2 below it; odd sizes repeat their last row or column.
std::vector<uint8_t> HalveImage(const std::vector<uint8_t>& pixels, glm::ivec2 size, glm::ivec2 half, int channels) {
    std::vector<uint8_t> out(static_cast<size_t>(half.x) * static_cast<size_t>(half.y) * static_cast<size_t>(channels));
    auto at = [&](int x, int y, int c) {
        // The clamp matters once a side is down to 1: halving 4x1 reads row 0 twice instead of
        // running past the end.
        const size_t row = static_cast<size_t>(std::min(y, size.y - 1)) * static_cast<size_t>(size.x);
        return static_cast<int>(pixels[(row + static_cast<size_t>(std::min(x, size.x - 1))) * channels + c]);
    };
    for (int y = 0; y < half.y; ++y)
        for (int x = 0; x < half.x; ++x)
            for (int c = 0; c < channels; ++c) {
                const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                at(2 * x + 1, 2 * y + 1, c);
                // Adding 2 rounds to nearest: a sum of 7 gives 2, and four times 255 still gives
                // 255.
                out[(static_cast<size_t>(y) * half.x + x) * channels + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return out;
}

}  // namespace

void UploadMipChain(const Api& api, const uint8_t* pixels, glm::ivec2 size, int channels, GLint internalFormat,
                    GLenum format) {
    // Rows are tightly packed; GL's default alignment of 4 would misread, say, 5 one-byte texels
    // per row.
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    api.TexImage2D(GL_TEXTURE_2D, 0, internalFormat, size.x, size.y, 0, format, GL_UNSIGNED_BYTE, pixels);
    std::vector<uint8_t> level(pixels, pixels + static_cast<size_t>(size.x) * size.y * channels);
    // Runs down to 1x1, as in 8x2, 4x1, 2x1, 1x1, because mipmap filtering needs the complete
    // chain.
    for (GLint mip = 1; size != glm::ivec2(1); ++mip) {
        const glm::ivec2 half = glm::max(size / 2, glm::ivec2(1));
        level = HalveImage(level, size, half, channels);
        size = half;
        api.TexImage2D(GL_TEXTURE_2D, mip, internalFormat, size.x, size.y, 0, format, GL_UNSIGNED_BYTE, level.data());
    }
}

// Leaves the new texture bound, and the caller has to delete it.
GLuint UploadRgba(const Api& api, const uint8_t* pixels, glm::ivec2 size, bool mipmaps, bool repeat) {
    GLuint name = 0;
    api.GenTextures(1, &name);
    api.BindTexture(GL_TEXTURE_2D, name);
    if (mipmaps) {
        UploadMipChain(api, pixels, size, 4, GL_RGBA8, GL_RGBA);
    } else {
        api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    return name;
}

TextureCache::TextureCache(const Api& api, std::string contentDir) : api_(api), contentDir_(std::move(contentDir)) {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = UploadRgba(api_, white, {1, 1}, false, true);
}

TextureCache::~TextureCache() {
    for (auto& [path, entry] : textures_)
        if (entry.name != white_) api_.DeleteTextures(1, &entry.name);
    api_.DeleteTextures(1, &white_);
}

GLuint TextureCache::Get(const std::string& path, glm::ivec2* size) {
    auto it = textures_.find(path);
    // Failures are stored too, so a bad path is read and warned about only once.
    if (it == textures_.end()) it = textures_.emplace(path, Load(path)).first;
    if (size) *size = it->second.size;
    return it->second.name;
}

TextureCache::Entry TextureCache::Load(const std::string& path) {
    // Absolute paths, and any path when no content folder is set, are used as given.
    const std::string file = path.empty() || path.front() == '/' || contentDir_.empty() ? path : contentDir_ + "/" + path;
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, matching the upload; `channels` receives the
    // file's own count.
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warning("texture " + file + " cannot be read (" + stbi_failure_reason() + "); drawing it white");
        return Entry{white_, {1, 1}};
    }
    // TexImage2D copies the pixels, so they can be freed right after.
    Entry entry{UploadRgba(api_, pixels, {w, h}, true, true), {w, h}};
    stbi_image_free(pixels);
    return entry;
}

}  // namespace engine::gl
