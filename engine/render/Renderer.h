#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/ext/vector_int2.hpp>

namespace engine {

class Scene;

/// How the renderer is set up.
struct RendererOptions {
    std::string contentDir;  ///< where relative texture paths are looked up; "" for the working folder
    std::string fontPath;    ///< label font (.ttf); "" for Font::DefaultPath()
    std::string fontCacheDir;  ///< where the label font's baked atlas is kept between starts; "" bakes every time
    /// Multisampling of the scene; 0 or 1 for none (edges are then softened in the
    /// final copy instead); -1 picks 4 on a GPU and none on a software rasteriser,
    /// where it costs a third of the frame. [Limit: -1 .. 8, capped by the context]
    int msaaSamples = -1;
    /// Frames per second the scene's resolution adapts to hold: frames that run
    /// long draw the 3D scene at fewer pixels and scale it up to the window
    /// (screens stay sharp, drawn after). 0 always draws at full resolution. [Limit: 0 .. 240]
    int targetFps = 0;
    /// > 0: draw the 3D scene at this share of the window's resolution, always. [Limit: 0 or 0.25 .. 1]
    float resolutionScale = 0.0f;
    /// The lowest share adapting goes to: text on labels stays readable at it. [Limit: 0.25 .. 1]
    float resolutionFloor = 0.4f;
    /// Surfaces lit at their corners instead of at every pixel (the same light;
    /// highlights softer): 1 yes, 0 no, -1 on a software rasteriser only.
    int vertexLighting = -1;
};

/// What the last frame cost and did.
struct RenderStats {
    double cpuMilliseconds = 0.0;    ///< time spent inside Render() on this thread, GL driver included [ms]
    double buildMilliseconds = 0.0;  ///< of that, the renderer's own work: gathering, culling, sorting, filling buffers [ms]
    int drawCalls = 0;             ///< GL draw calls of the scene (not of screens)
    int instances = 0;             ///< meshes, shadows and particles drawn
    int triangles = 0;             ///< triangles submitted
    int culled = 0;                ///< renderers outside the view, skipped
    int bindings = 0;              ///< program and texture switches
    int glErrors = 0;              ///< GL errors raised during the frame (should stay 0)
    float resolutionScale = 1.0f;  ///< share of the window's resolution the 3D scene was drawn at
    glm::ivec2 sceneSize{0};       ///< pixels the 3D scene was drawn at
};

/// Draws scenes with the GL context that is current when it is made (desktop
/// GL 3.3 core or GLES 3.0, found out from the context itself). Surfaces are
/// sorted by mesh and texture and drawn instanced, so a large scene costs a
/// handful of draw calls. Holds GL objects: destroy it before the context.
class Renderer {
public:
    /// Makes a renderer on the current context; null with `error` set when the
    /// context lacks something or a shader does not compile.
    static std::unique_ptr<Renderer> Create(const RendererOptions& options, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame of `scenes` (the first main camera found is used; every
    /// scene's objects are drawn) into the window framebuffer of `framebufferSize` pixels.
    void Render(std::span<Scene* const> scenes, glm::ivec2 framebufferSize);
    /// The window framebuffer as RGBA bytes, rows from the top; call before swapping.
    std::vector<uint8_t> ReadPixels(glm::ivec2 framebufferSize) const;
    /// Waits until the GPU has finished every command given so far.
    void Finish() const;
    /// The frame rate the scene's resolution adapts to hold from now on (the
    /// player's cap, say); 0 stops adapting. [Limit: 0 .. 240]
    void SetTargetFrameRate(int framesPerSecond);
    /// Time waited on purpose since the last frame (a frame-rate cap's sleep) [s]:
    /// left out of the frame's cost when adapting. [Limit: >= 0]
    void AddIdleTime(double seconds);

    /// The last frame's figures.
    const RenderStats& Stats() const;
    /// True on an OpenGL ES context.
    bool IsGles() const;
    /// GL_VERSION and GL_RENDERER of the context, for logs and reports.
    std::string Description() const;
    /// Samples per pixel actually used (1: none).
    int MsaaSamples() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
