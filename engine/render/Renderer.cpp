/*
 * Draws scenes into a window through OpenGL or GLES, with all GL state held in Impl. Create runs
 * Init once, which loads the entry points, builds the programs, caches and vertex arrays, and
 * gives up on the first fatal error. Each Render then picks a resolution, finds a view, gathers
 * the surfaces of every scene into shared lists, uploads them, draws the layers in a fixed order
 * and presents the result. The Bind functions describe the buffer layouts for those draws, mesh
 * data at attributes 0 to 2 and instance data from 3 up.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Shaders.h"

namespace engine {

namespace {

// The stride follows the struct, but BindSurfaceAttributes reads seven vec4s (112 bytes) from its
// start, so the two must change together.
constexpr GLsizei kSurfaceStride = sizeof(SurfaceInstance);
// Three vec4s make 48 bytes per effect instance; whatever fills effectBuffer must pack exactly
// that.
constexpr GLsizei kEffectStride = 3 * sizeof(glm::vec4);

// With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument of VertexAttribPointer as
// a byte offset into it.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Stores the atlas as one red channel. The mipmapped minifying filter needs the chain uploaded
// here, and clamping stops glyphs at one border from blending with the opposite one. The texture
// stays bound on return.
GLuint UploadFontAtlas(const gl::Api& api, const Font& font) {
    GLuint name = 0;
    api.GenTextures(1, &name);
    api.BindTexture(GL_TEXTURE_2D, name);
    gl::UploadMipChain(api, font.AtlasPixels().data(), font.AtlasSize(), 1, GL_R8, GL_RED);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return name;
}

}  // namespace

// The result can be null and must be tested; Render skips such a scene.
const RenderSystem* SystemOf(const Scene& scene) { return scene.FindSystem<RenderSystem>(); }

// Also runs after a failed Init, so some programs may never have been built. The GL context must
// still be current.
Renderer::Impl::~Impl() {
    if (!loaded) return;  // no entry points: nothing was made
    ReleaseTargets();
    for (GLuint program : {surface.id, surfacePlain.id, surfaceParts.id, water.id, shadow.id, particle.id, label.id,
                           labelTested.id, present.id, presentSmooth.id, vignette.id, stretch.id})
        if (program) api.DeleteProgram(program);
    const GLuint arrays[] = {surfaceVao, waterVao, effectVao, labelVao, presentVao};
    api.DeleteVertexArrays(5, arrays);
    const GLuint buffers[] = {instanceBuffer, effectBuffer, labelBuffer};
    api.DeleteBuffers(3, buffers);
    if (fontTexture) api.DeleteTextures(1, &fontTexture);
    if (partTexture) api.DeleteTextures(1, &partTexture);
}

// Order matters: every later step calls through `api`, and `loaded` is set straight after loading
// so that the destructor releases whatever exists if a later step fails. A program that does not
// build is fatal, while a font that does not load costs only the labels.
bool Renderer::Impl::Init(std::string& error) {
    if (!gl::Load(api, error)) return false;
    loaded = true;
    // A software rasteriser starts low and rises while frames have time to spare:
    // its first frames at full resolution would take a second to come down from.
    const bool software = gl::IsSoftwareRasteriser(api);
    scaler = std::make_unique<ResolutionScaler>(ResolutionScaler::Settings{
        options.targetFps, options.resolutionFloor, options.resolutionScale, software ? options.resolutionFloor : 1.0f});
    if (!BuildPrograms(error)) return false;
    meshes = std::make_unique<gl::MeshCache>(api);
    textures = std::make_unique<gl::TextureCache>(api, options.contentDir);
    std::string fontError;
    if (font.Load(options.fontPath.empty() ? Font::DefaultPath() : options.fontPath, fontError, options.fontCacheDir))
        fontTexture = UploadFontAtlas(api, font);
    else
        Log::Warning(fontError + "; world labels will not show");
    api.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    BuildVertexArrays();
    // Discards errors raised during setup, so the first frame's glErrors counts only its own.
    gl::DrainErrors(api);
    return true;
}

// Works in two passes: first it compiles every program and stores its id, then it looks up the
// uniform locations. On failure the ids already stored stay set, and the destructor deletes them.
bool Renderer::Impl::BuildPrograms(std::string& error) {
    using namespace shaders;
    // The views own no text, so any string composed for the table must be a named local that
    // outlives the build loop; a temporary would be gone before it is read.
    struct Build {
        GLuint* id;
        const char* name;
        std::string_view vertex, fragment, defines;
    };
    // On a software rasteriser surfaces are lit at their corners (see the shader).
    const bool perCorner = options.vertexLighting < 0 ? gl::IsSoftwareRasteriser(api) : options.vertexLighting > 0;
    // A negative vertexLighting lets the rasteriser decide, 0 turns corner lighting off and a
    // positive value forces it on.
    const std::string light = perCorner ? "#define VERTEX_LIGHT\n" : "";
    const std::string textured = light + "#define TEXTURED\n";
    // Passing the C++ constants in as macros compiles the shader with the same part layout numbers
    // as the C++ side uses.
    const std::string parts = light + "#define PARTS\n#define PARTS_PER_ROW " + std::to_string(kPartsPerRow) +
                              "\n#define PART_TEXELS " + std::to_string(kPartTexels) + "\n";
    // The lighting source goes in front of both stages, since either one may do the lighting.
    const std::string surfaceVertex = std::string(kSurfaceLight) + std::string(kSurfaceVertex);
    const std::string surfaceFragment = std::string(kSurfaceLight) + std::string(kSurfaceFragment);
    const Build builds[] = {
        {&surface.id, "surface", surfaceVertex, surfaceFragment, textured},
        {&surfacePlain.id, "surface", surfaceVertex, surfaceFragment, light},
        {&surfaceParts.id, "surface", surfaceVertex, surfaceFragment, parts},
        {&water.id, "water", kWaterVertex, kWaterFragment, ""},
        {&shadow.id, "shadow", kShadowVertex, kShadowFragment, ""},
        {&particle.id, "particle", kParticleVertex, kParticleFragment, ""},
        {&label.id, "label", kLabelVertex, kLabelFragment, ""},
        {&labelTested.id, "label", kLabelVertex, kLabelFragment, "#define DEPTH_TEST\n"},
        {&present.id, "present", kPresentVertex, kPresentFragment, ""},
        {&presentSmooth.id, "present", kPresentVertex, kPresentFragment, "#define SMOOTH\n"},
        {&vignette.id, "vignette", kPresentVertex, kPresentFragment, "#define VIGNETTE_ONLY\n"},
        {&stretch.id, "stretch", kPresentVertex, kPresentFragment, "#define STRETCH\n"},
    };
    // The assignment inside the test is intended: BuildProgram returns 0 on failure, and the id is
    // written through the pointer either way.
    for (const Build& b : builds)
        if (!(*b.id = gl::BuildProgram(api, b.name, b.vertex, b.fragment, error, b.defines))) return false;
    // GL returns -1 for a uniform the program does not use and ignores writes to -1, so variants
    // can share one struct even when some lack a uniform.
    auto at = [this](GLuint program, const char* name) { return api.GetUniformLocation(program, name); };
    // These lists are positional: each name must stand in the order of the struct's members, or a
    // location lands in the wrong field without a compile error.
    for (SurfaceProgram* p : {&surface, &surfacePlain, &surfaceParts})
        *p = {p->id,
              at(p->id, "uViewProj"),
              at(p->id, "uTexture"),
              at(p->id, "uLightDir"),
              at(p->id, "uLightColor"),
              at(p->id, "uSky"),
              at(p->id, "uGround"),
              at(p->id, "uCameraPos"),
              at(p->id, "uParts")};
    water = {water.id,
             at(water.id, "uModel"),        at(water.id, "uViewProj"),     at(water.id, "uTime"),
             at(water.id, "uWaveHeight"),   at(water.id, "uWaveSpeed"),    at(water.id, "uWaterColor"),
             at(water.id, "uDeepColor"),    at(water.id, "uFoamColor"),    at(water.id, "uTiling"),
             at(water.id, "uMoveDirection"), at(water.id, "uUseTexture"),  at(water.id, "uTexture"),
             at(water.id, "uCameraPos"),    at(water.id, "uSky"),          at(water.id, "uDistTiling"),
             at(water.id, "uUseDistTexture"), at(water.id, "uDistTexture"), at(water.id, "uTextureVisibility"),
             at(water.id, "uBorderWidth"),  at(water.id, "uWaterDepth"),   at(water.id, "uWaterMinAlpha"),
             at(water.id, "uExtent")};
    for (EffectProgram* p : {&shadow, &particle, &label, &labelTested})
        *p = {p->id,
              at(p->id, "uViewProj"),
              at(p->id, "uCameraRight"),
              at(p->id, "uCameraUp"),
              at(p->id, "uShadowColor"),
              at(p->id, "uAtlas"),
              at(p->id, "uEmPerUnit"),
              at(p->id, "uDepth"),
              at(p->id, "uDepthUv")};
    for (PresentProgram* p : {&present, &presentSmooth, &vignette, &stretch})
        *p = {p->id,
              at(p->id, "uScene"),
              at(p->id, "uVignette"),
              at(p->id, "uAspect"),
              at(p->id, "uTexel"),
              at(p->id, "uStretch")};
    return true;
}

// Only the label layout can be recorded once. Surface and effect attributes depend on the first
// instance of each group, so they are set again while drawing.
void Renderer::Impl::BuildVertexArrays() {
    GLuint arrays[5];
    api.GenVertexArrays(5, arrays);
    surfaceVao = arrays[0], waterVao = arrays[1], effectVao = arrays[2], labelVao = arrays[3], presentVao = arrays[4];
    GLuint buffers[3];
    api.GenBuffers(3, buffers);
    instanceBuffer = buffers[0], effectBuffer = buffers[1], labelBuffer = buffers[2];

    api.BindVertexArray(labelVao);
    // VertexAttribPointer captures the buffer bound at the time of the call, so this bind must
    // come before the pointers below.
    api.BindBuffer(GL_ARRAY_BUFFER, labelBuffer);
    const GLsizei stride = sizeof(LabelVertex);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(LabelVertex, position)));
    api.EnableVertexAttribArray(1);
    api.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(LabelVertex, uv)));
    api.EnableVertexAttribArray(2);
    // Four normalised bytes: 255 reaches the shader as 1.0. The outline colour works the same way.
    api.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(LabelVertex, color)));
    api.EnableVertexAttribArray(3);
    api.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(LabelVertex, outline)));
    api.EnableVertexAttribArray(4);
    api.VertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(LabelVertex, style)));
    // Unbinding keeps later attribute calls from altering the label layout.
    api.BindVertexArray(0);
}

// Writes into whichever vertex array is bound, so the caller binds its own first. Without normals,
// attributes 1 and 2 are left as they were.
void BindMeshAttributes(const gl::Api& api, const gl::MeshCache& meshes, bool withNormals) {
    api.BindBuffer(GL_ARRAY_BUFFER, meshes.VertexBuffer());
    const GLsizei stride = sizeof(MeshVertex);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
    if (withNormals) {
        api.EnableVertexAttribArray(1);
        api.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
        api.EnableVertexAttribArray(2);
        api.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
    }
    // The index buffer binding is part of the vertex array's state, unlike the GL_ARRAY_BUFFER
    // binding.
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshes.IndexBuffer());
}

// Without base-instance draws (absent from GLES 3.0) each group re-points the
// per-instance attributes at its first instance.
void Renderer::Impl::BindSurfaceAttributes(size_t firstInstance) {
    // Fills locations 3 to 9, directly after the three that BindMeshAttributes uses.
    api.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t base = firstInstance * kSurfaceStride;
    for (GLuint i = 0; i < 7; ++i) {
        api.EnableVertexAttribArray(3 + i);
        api.VertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kSurfaceStride, Offset(base + i * sizeof(glm::vec4)));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        api.VertexAttribDivisor(3 + i, 1);
    }
}

void Renderer::Impl::BindEffectAttributes(size_t firstInstance) {
    api.BindBuffer(GL_ARRAY_BUFFER, effectBuffer);
    // For firstInstance 10 the base is 480, so attributes 3, 4 and 5 start at bytes 480, 496 and
    // 512.
    const size_t base = firstInstance * kEffectStride;
    for (GLuint i = 0; i < 3; ++i) {
        api.EnableVertexAttribArray(3 + i);
        api.VertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kEffectStride, Offset(base + i * sizeof(glm::vec4)));
        api.VertexAttribDivisor(3 + i, 1);
    }
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs Impl to be a complete type.
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options, std::string& error) {
    auto impl = std::make_unique<Impl>();
    // Must precede Init, which reads the options. If Init fails, dropping `impl` frees what it had
    // made and the caller gets nullptr with `error` filled in.
    impl->options = options;
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::Render(std::span<Scene* const> scenes, glm::ivec2 framebufferSize) {
    const auto start = std::chrono::steady_clock::now();
    Impl& r = *impl_;
    r.stats = {};
    // A window can report a size of zero; at least one pixel each way keeps the divisions by its
    // height below valid.
    framebufferSize = glm::max(framebufferSize, glm::ivec2(1));
    const float scale = r.NextScale();
    // A 1920x1080 window at scale 0.5 gives a 960x540 scene. The clamp keeps the scene between one
    // pixel and the window's own size.
    r.sceneSize = glm::clamp(glm::ivec2(glm::round(glm::vec2(framebufferSize) * scale)), glm::ivec2(1), framebufferSize);
    FrameView view;
    const bool hasCamera = r.FindView(scenes, framebufferSize, view);
    // FindView was given the window's size, so the focal length is converted to scene pixels: 1000
    // becomes 500 when the scene has half the window's height. The rounded size is used, not
    // `scale`.
    view.focalPixels *= static_cast<float>(r.sceneSize.y) / static_cast<float>(framebufferSize.y);
    r.EnsureTargets(framebufferSize);
    r.BeginScene(view);
    if (hasCamera) {
        // Cleared once per frame, not per scene, so the surfaces of all scenes end up in the same
        // lists.
        r.opaque.clear(), r.transparent.clear(), r.waters.clear(), r.instances.clear(), r.partTexels.clear();
        for (Scene* scene : scenes)
            if (const RenderSystem* system = SystemOf(*scene)) r.CollectSurfaces(*system, view);
        // Uploads wait until every scene is collected and finish before the first draw reads the
        // data.
        r.meshes->Upload();
        r.UploadParts();
        // Blending mixes with what is already in the target, so opaque surfaces come first, and
        // transparent ones follow the shadows and water they may cover.
        r.DrawSurfaces(r.opaque, false, view);
        r.DrawShadows(scenes, view);
        r.DrawWater(view);
        r.DrawSurfaces(r.transparent, true, view);
        r.DrawParticles(scenes, view);
        // Over a scaled-up scene, text is drawn afterwards at the window's resolution.
        if (!r.Scaled()) r.DrawLabels(scenes, view);
    }
    // Runs without a camera too, so the window still gets a frame.
    r.Present(view, framebufferSize);
    // Together with the opposite test above, this draws the labels once per frame. It must follow
    // Present, which would otherwise cover the text.
    if (hasCamera && r.Scaled()) r.DrawLabels(scenes, view);
    // Reports the ratio after rounding: 1081 rows at scale 0.6 become 649, so this gives about
    // 0.6004.
    r.stats.resolutionScale = static_cast<float>(r.sceneSize.y) / static_cast<float>(framebufferSize.y);
    r.stats.sceneSize = r.sceneSize;
    r.stats.glErrors = gl::DrainErrors(r.api);
    // Measures time on the CPU only; the GPU may still be working through the queued commands.
    r.stats.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Reads the window's framebuffer and leaves it bound. Call it after Render and before the buffers
// are swapped, as the back buffer's content is undefined after a swap.
std::vector<uint8_t> Renderer::ReadPixels(glm::ivec2 size) const {
    const gl::Api& api = impl_->api;
    // Four bytes per pixel, widened before multiplying so that a large image does not overflow
    // int. Neither side may be negative.
    std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    api.ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom; images start at the top.
    const size_t row = static_cast<size_t>(size.x) * 4;
    // Stopping at half the height swaps each pair once: with 5 rows, 0 and 4 then 1 and 3 trade
    // places, and row 2 stays.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(y * row),
                         pixels.begin() + static_cast<ptrdiff_t>((y + 1) * row),
                         pixels.begin() + static_cast<ptrdiff_t>((size.y - 1 - y) * row));
    return pixels;
}

// Blocks until GL has completed all commands issued so far.
void Renderer::Finish() const { impl_->api.Finish(); }
void Renderer::SetTargetFrameRate(int framesPerSecond) { impl_->scaler->SetTargetFps(framesPerSecond); }
// Adds up over calls; a negative duration counts as zero, so it cannot take back time already
// added.
void Renderer::AddIdleTime(double seconds) { impl_->idleSeconds += std::max(seconds, 0.0); }
// The reference stays valid as long as the renderer, but the next Render resets the values behind
// it.
const RenderStats& Renderer::Stats() const { return impl_->stats; }
bool Renderer::IsGles() const { return impl_->api.gles; }
std::string Renderer::Description() const { return impl_->api.version + " | " + impl_->api.renderer; }
int Renderer::MsaaSamples() const { return impl_->targets.samples; }

}  // namespace engine
