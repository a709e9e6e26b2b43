#pragma once

// Engine-internal: PNG textures by path, made on first use.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <glm/ext/vector_int2.hpp>

#include "engine/render/Gl.h"

namespace engine::gl {

/// Uploads RGBA8 pixels (rows top first) as a texture; returns its name.
GLuint UploadRgba(const Api& api, const uint8_t* pixels, glm::ivec2 size, bool mipmaps, bool repeat);

/// Uploads level 0 of the bound texture and every smaller level down to 1x1,
/// each the 2x2 mean of the one before, made on the CPU: a software rasteriser
/// would make them with shaders it first compiles, a tenth of a second at start.
/// `channels` bytes per texel. [Limit: 1 .. 4]
void UploadMipChain(const Api& api, const uint8_t* pixels, glm::ivec2 size, int channels, GLint internalFormat,
                    GLenum format);

/// Textures loaded from PNG files, kept until the cache goes. A missing or
/// broken file is reported once and drawn as plain white.
class TextureCache {
public:
    TextureCache(const Api& api, std::string contentDir);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture for `path` (absolute, or relative to the content folder);
    /// `size` receives its pixel size when given.
    GLuint Get(const std::string& path, glm::ivec2* size = nullptr);
    /// A 1x1 white texture, for surfaces without one.
    GLuint White() const { return white_; }

private:
    struct Entry {
        GLuint name = 0;
        glm::ivec2 size{1};
    };
    Entry Load(const std::string& path);

    const Api& api_;
    std::string contentDir_;
    GLuint white_ = 0;
    std::unordered_map<std::string, Entry> textures_;
};

}  // namespace engine::gl
