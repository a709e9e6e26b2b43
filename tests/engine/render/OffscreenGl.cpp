/*
 * Sets up a hidden window and then a renderer for pixel tests, and reads and compares single
 * pixels. When either stage fails, the renderer stays null and the reason is in the error text, so
 * callers test the renderer alone.
 */
#include "tests/engine/render/OffscreenGl.h"

#include <cstdlib>

namespace testing_support {

OffscreenGl OffscreenGl::Open(engine::GlRequest request, glm::ivec2 size, int msaaSamples, float resolutionScale,
                              int vertexLighting) {
    OffscreenGl gl;
    engine::WindowOptions options;
    options.size = size;
    options.gl = request;
    options.hidden = true;
    options.vsync = false;
    options.videoDriver = "offscreen";
    options.allowHeadlessDriver = true;
    engine::Window::OpenResult opened = engine::Window::Open(options);
    if (!opened.window) {
        gl.error = opened.error;
        return gl;
    }
    gl.window = std::move(opened.window);
    engine::RendererOptions ro;
    ro.msaaSamples = msaaSamples;
    ro.resolutionScale = resolutionScale;
    ro.vertexLighting = vertexLighting;
    gl.renderer = engine::Renderer::Create(ro, gl.error);
    return gl;
}

bool OffscreenGl::AnyContext() {
    // Each probe is a temporary, so its window and renderer are gone before the next flavour is
    // tried.
    for (const GlFlavour& f : kGlFlavours)
        if (Open(f.request, {16, 16}).renderer) return true;
    return false;
}

glm::ivec3 OffscreenGl::Pixel(const std::vector<uint8_t>& rgba, int x, int y) const {
    const glm::ivec2 size = window->DrawableSize();
    // Rows run from the top with four bytes per pixel: in a 320-wide window, (5, 2) starts at (2 *
    // 320 + 5) * 4 = 2580. The coordinates must lie inside the window.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

bool Near(glm::ivec3 actual, glm::ivec3 expected, int tolerance) {
    return std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
           std::abs(actual.z - expected.z) <= tolerance;
}

}  // namespace testing_support
