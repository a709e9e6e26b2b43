#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/ext/vector_int2.hpp>

#include "engine/ui/UiDrawData.h"

namespace engine {

/// Draws Dear ImGui's output (the screens) on the engine's own GL loader, so
/// the same code runs on desktop GL 3.3 core and GLES 3.0. Needs the GL
/// context current. Texture ids it hands out are GL texture names, usable as
/// ImTextureID values.
class ImGuiPass {
public:
    /// `contentDir`: where relative image paths are looked up.
    explicit ImGuiPass(std::string contentDir = {});
    ~ImGuiPass();
    ImGuiPass(const ImGuiPass&) = delete;
    ImGuiPass& operator=(const ImGuiPass&) = delete;

    /// Loads GL and builds the shader; when an ImGui context is current, also
    /// uploads its font atlas and sets the atlas's texture id (call again after
    /// rebuilding the fonts). False, with Error() set, when GL fails.
    bool Init();
    /// Uploads RGBA8 pixels (rows from the top), e.g. a font atlas the screens
    /// hand over; returns the texture id, or 0 before a successful Init.
    uint64_t UploadTexture(const unsigned char* rgba, glm::ivec2 size);
    /// Why Init failed.
    const std::string& Error() const;

    /// Draws `data` over the window framebuffer of `framebufferSize` pixels,
    /// clipped to each command's rectangle (ImGui display coordinates scaled by
    /// the data's framebuffer scale). Does nothing before a successful Init.
    void Draw(const UiDrawData& data, glm::ivec2 framebufferSize);

    /// A PNG (absolute or relative to the content folder) as a texture id,
    /// loaded once; 0 (with one warning) when it cannot be read. `pixelSize` receives its size.
    uint64_t LoadImage(const std::string& path, glm::ivec2* pixelSize = nullptr);

    /// GL errors raised by the last Draw (should stay 0).
    int LastGlErrors() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
