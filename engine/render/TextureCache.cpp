#include "engine/render/TextureCache.h"

#include <stb_image.h>

#include "engine/platform/Log.h"

namespace engine::gl {

GLuint UploadRgba(const Api& api, const uint8_t* pixels, glm::ivec2 size, bool mipmaps, bool repeat) {
    GLuint name = 0;
    api.GenTextures(1, &name);
    api.BindTexture(GL_TEXTURE_2D, name);
    api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps) api.GenerateMipmap(GL_TEXTURE_2D);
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
    if (it == textures_.end()) it = textures_.emplace(path, Load(path)).first;
    if (size) *size = it->second.size;
    return it->second.name;
}

TextureCache::Entry TextureCache::Load(const std::string& path) {
    const std::string file = path.empty() || path.front() == '/' || contentDir_.empty() ? path : contentDir_ + "/" + path;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warning("texture " + file + " cannot be read (" + stbi_failure_reason() + "); drawing it white");
        return Entry{white_, {1, 1}};
    }
    Entry entry{UploadRgba(api_, pixels, {w, h}, true, true), {w, h}};
    stbi_image_free(pixels);
    return entry;
}

}  // namespace engine::gl
