#pragma once

// Engine-internal: the renderer's state, shared by Renderer*.cpp.

#include <chrono>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Font.h"
#include "engine/render/Gl.h"
#include "engine/render/MeshCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResolutionScaler.h"
#include "engine/render/TextureCache.h"

namespace engine {

class Camera;
class RenderSystem;

/// One frame's view: the main camera's matrices and the light.
struct FrameView {
    const Camera* camera = nullptr;
    glm::mat4 view{1.0f};
    glm::mat4 viewProj{1.0f};
    glm::vec3 cameraPos{0.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    float focalPixels = 1.0f;  // screen pixels per metre at 1 m ahead
    glm::vec4 frustum[6];
    glm::vec3 lightDir{0.0f, 1.0f, 0.0f};  // towards the light
    glm::vec3 lightColor{0.62f};
    glm::vec3 sky{0.50f, 0.55f, 0.64f};
    glm::vec3 ground{0.40f, 0.36f, 0.34f};
    float time = 0.0f;  // game seconds, for water
};

/// Adds the time of its scope to a running total [ms]: the renderer's own CPU work.
class BuildTimer {
public:
    explicit BuildTimer(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~BuildTimer() {
        total_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }
    BuildTimer(const BuildTimer&) = delete;
    BuildTimer& operator=(const BuildTimer&) = delete;

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

/// Where the parts of merged meshes (MeshGroup) keep their matrices, colours
/// and emission: a float texture of kPartsPerRow parts a row, kPartTexels texels each.
inline constexpr int kPartsPerRow = 64;
inline constexpr int kPartTexels = 6;

/// One instanced surface (lit or unlit mesh, or a group's merged mesh).
struct SurfaceItem {
    uint64_t key = 0;      // texture and mesh, for grouping
    float depth = 0.0f;    // distance ahead of the camera [m]
    uint32_t band = 0;     // opaque drawing order: near bands first, large surfaces (floors, walls) last
    const gl::MeshSlot* mesh = nullptr;
    GLuint texture = 0;
    uint32_t instance = 0;  // index into the frame's instance data
    bool merged = false;    // a group's mesh, whose parts are placed from the part texture
};

/// Per-instance data of a surface, as the vertex shader reads it.
struct SurfaceInstance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 tiling;
    glm::vec4 params;
};

/// A water renderer of this frame.
struct WaterItem {
    float depth = 0.0f;
    const gl::MeshSlot* mesh = nullptr;
    glm::mat4 model;
    const class MeshRenderer* renderer = nullptr;
};

/// The vertex of a world label.
struct LabelVertex {
    glm::vec3 position;
    glm::vec2 uv;
    uint8_t color[4];
    uint8_t outline[4];
    glm::vec2 style;
};

struct SurfaceProgram {
    GLuint id = 0;
    GLint viewProj = -1, texture = -1, lightDir = -1, lightColor = -1, sky = -1, ground = -1, cameraPos = -1;
    GLint parts = -1;
};
struct WaterProgram {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, time = -1, waveHeight = -1, waveSpeed = -1, waterColor = -1, deepColor = -1,
          foamColor = -1, tiling = -1, moveDirection = -1, useTexture = -1, texture = -1, cameraPos = -1, sky = -1,
          distTiling = -1, useDistTexture = -1, distTexture = -1, textureVisibility = -1, borderWidth = -1,
          waterDepth = -1, waterMinAlpha = -1, extent = -1;
};
struct EffectProgram {
    GLuint id = 0;
    GLint viewProj = -1, cameraRight = -1, cameraUp = -1, shadowColor = -1, atlas = -1, emPerUnit = -1;
    GLint depth = -1, depthUv = -1;  // labels drawn over a scaled-up scene
};
struct PresentProgram {
    GLuint id = 0;
    GLint scene = -1, vignette = -1, aspect = -1, texel = -1, stretch = -1;
};

/// Off-screen targets: the scene is drawn multisampled, resolved, then copied
/// to the window (GLES cannot resolve straight into a window of another format).
/// They have the window's size; a scaled-down scene uses their lower left corner.
struct Targets {
    glm::ivec2 size{0};
    int samples = 1;
    GLuint drawFbo = 0, drawColor = 0, drawDepth = 0;  // multisampled (samples > 1)
    GLuint resolveFbo = 0, resolveTexture = 0, resolveDepth = 0;  // resolveDepth: a texture labels test against
};

struct Renderer::Impl {
    gl::Api api;
    bool loaded = false;  // entry points present
    RendererOptions options;
    std::unique_ptr<gl::MeshCache> meshes;
    std::unique_ptr<gl::TextureCache> textures;
    Font font;
    GLuint fontTexture = 0;
    int maxSamples = 1;

    // A software rasteriser runs both sides of every branch, so what a shader
    // may skip (a texture, edge smoothing, a depth look-up) is a variant of it.
    SurfaceProgram surface, surfacePlain;            // textured; plain colour
    SurfaceProgram surfaceParts;                     // merged meshes, plain colour per part
    WaterProgram water;
    EffectProgram shadow, particle, label, labelTested;  // labelTested: hidden by the scene's depth texture
    PresentProgram present, presentSmooth;           // smooth: softens edges of a full-resolution scene
    PresentProgram vignette;                         // darkens the corners of a scaled-down scene in place
    PresentProgram stretch;                          // a scaled-down scene stretched to the window

    GLuint surfaceVao = 0, waterVao = 0, effectVao = 0, labelVao = 0, presentVao = 0;
    GLuint instanceBuffer = 0, effectBuffer = 0, labelBuffer = 0;
    GLuint partTexture = 0;
    Targets targets;
    RenderStats stats;
    std::unique_ptr<ResolutionScaler> scaler;
    double lastFrameStart = -1.0;  // [s] steady clock; < 0 before the first frame
    double idleSeconds = 0.0;      // waited on purpose since the last frame [s]
    glm::ivec2 sceneSize{0};       // this frame's 3D scene [pixels]

    // Scratch reused every frame.
    std::vector<SurfaceItem> opaque, transparent;
    std::vector<WaterItem> waters;
    std::vector<SurfaceInstance> instances, sortedInstances;
    std::vector<glm::vec4> partTexels;  // kPartTexels per part, this frame's groups in turn
    std::vector<PrimitiveKey> partKeys;
    std::vector<glm::vec4> effectData;
    std::vector<LabelVertex> labelVertices;
    std::vector<GlyphQuad> glyphs;

    ~Impl();
    bool Init(std::string& error);
    bool BuildPrograms(std::string& error);
    void BuildVertexArrays();
    void BindSurfaceAttributes(size_t firstInstance);
    void BindEffectAttributes(size_t firstInstance);

    // Frame steps (RendererFrame.cpp).
    bool FindView(std::span<Scene* const> scenes, glm::ivec2 size, FrameView& view) const;
    void EnsureTargets(glm::ivec2 size);
    void ReleaseTargets();
    float NextScale();
    bool Scaled() const { return sceneSize != targets.size; }
    void BeginScene(const FrameView& view);
    void Present(const FrameView& view, glm::ivec2 size);
    void StretchToWindow(const FrameView& view, glm::ivec2 size);

    // Surfaces and water (RendererSurfaces.cpp).
    void CollectSurfaces(const RenderSystem& system, const FrameView& view);
    void CollectGroup(const class MeshGroup& group, const FrameView& view);
    void UploadParts();
    void AddSurface(const class MeshRenderer& r, const gl::MeshSlot& mesh, const glm::mat4& model, float depth,
                    float radius);
    void SortSurfaces(std::vector<SurfaceItem>& items, bool seeThrough);
    void UseSurfaceProgram(const SurfaceProgram& program, const FrameView& view);
    void DrawSurfaces(std::vector<SurfaceItem>& items, bool seeThrough, const FrameView& view);
    void DrawMesh(const gl::MeshSlot& mesh, GLsizei instanceCount);
    void DrawWater(const FrameView& view);
    void SetWaterUniforms(const class MeshRenderer& r, const glm::mat4& model);
    void BeginBlending();
    void EndPass();

    // Shadows, particles and labels (RendererEffects.cpp).
    void DrawShadows(std::span<Scene* const> scenes, const FrameView& view);
    void DrawParticles(std::span<Scene* const> scenes, const FrameView& view);
    void DrawLabels(std::span<Scene* const> scenes, const FrameView& view);
    void UseLabelProgram(const EffectProgram& program, const FrameView& view);
    void DrawQuads();
    void AppendLabel(const class WorldLabel& label, const FrameView& view);
    void DrawLabelRange(size_t first, size_t last);
};

/// Points attributes 0 (and 1-2 with normals) at the shared mesh buffer and binds
/// its index buffer; done before each pass, as new meshes replace the buffers.
void BindMeshAttributes(const gl::Api& api, const gl::MeshCache& meshes, bool withNormals);

/// The render system of a scene, or nullptr when it has nothing to draw.
const RenderSystem* SystemOf(const Scene& scene);

}  // namespace engine
