/*
 * Fills an Api table with function pointers from the current GL context, then answers questions
 * about that context through the same table. Load has to succeed first, because the other
 * functions use the pointers or the renderer string it stores.
 */
#include "engine/render/Gl.h"

#include <SDL2/SDL.h>

namespace engine::gl {

namespace {

std::string ReadString(const Api& api, GLenum name) {
    const auto* text = reinterpret_cast<const char*>(api.GetString(name));
    return text ? std::string(text) : std::string();
}

}  // namespace

bool Load(Api& api, std::string& error) {
    if (!SDL_GL_GetCurrentContext()) {
        error = "no GL context is current";
        return false;
    }
#define ENGINE_GL_LOAD(name, type)                                              \
    api.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));       \
    if (!api.name) {                                                            \
        error = "the GL context lacks gl" #name;                                \
        return false;                                                           \
    }
    // Expands to one lookup per listed function and returns at the first null; the strings below
    // need GetString, so they come after.
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    api.version = ReadString(api, GL_VERSION);
    api.renderer = ReadString(api, GL_RENDERER);
    api.gles = api.version.find("OpenGL ES") != std::string::npos;
    return true;
}

// The cap of 64 ends the loop when GetError keeps reporting an error, as it can once a context is
// lost.
int DrainErrors(const Api& api) {
    int count = 0;
    while (api.GetError() != GL_NO_ERROR && count < 64) ++count;
    return count;
}

bool IsSoftwareRasteriser(const Api& api) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (api.renderer.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace engine::gl
