#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/ext/vector_int2.hpp>
#include <glm/vec3.hpp>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace testing_support {

/// A hidden window on SDL's offscreen driver (EGL, no X server) with a
/// renderer, for pixel tests in either GL flavour.
struct OffscreenGl {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::string error;  ///< why it could not be made

    /// Opens a `size` window with `request`; check `renderer` before use.
    /// `resolutionScale` > 0 draws the 3D scene at that share of the window's pixels;
    /// `vertexLighting` as in RendererOptions.
    static OffscreenGl Open(engine::GlRequest request, glm::ivec2 size = {320, 240}, int msaaSamples = -1,
                            float resolutionScale = 0.0f, int vertexLighting = -1);
    /// Whether either flavour can be made at all (tests skip only when neither can).
    static bool AnyContext();

    /// The RGB of the window's pixel at (x, y), y from the top, after the last Render.
    glm::ivec3 Pixel(const std::vector<uint8_t>& rgba, int x, int y) const;
};

/// The GL flavours every pixel test runs in.
struct GlFlavour {
    const char* name;
    engine::GlRequest request;
};
inline constexpr GlFlavour kGlFlavours[] = {{"OpenGL 3.3 core", engine::GlRequest::Core},
                                             {"OpenGL ES 3.0", engine::GlRequest::Gles}};

/// True when `actual` is within `tolerance` of `expected` on every channel (0..255).
bool Near(glm::ivec3 actual, glm::ivec3 expected, int tolerance = 3);

}  // namespace testing_support

// Opens `gl` for `flavour` or ends the test: skipped when no GL context can be
// made at all on this machine, failed when only this flavour is missing.
#define OPEN_OFFSCREEN_OR_RETURN(gl, flavour, ...)                                            \
    testing_support::OffscreenGl gl = testing_support::OffscreenGl::Open((flavour).request, ##__VA_ARGS__); \
    if (!gl.renderer) {                                                                       \
        if (!testing_support::OffscreenGl::AnyContext()) GTEST_SKIP() << "no GL context can be made: " << gl.error; \
        FAIL() << (flavour).name << ": " << gl.error;                                        \
    }
