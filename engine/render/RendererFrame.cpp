/*
 * Prepares each frame's view, provides the offscreen targets the scene is drawn into, and copies
 * the result to the window. FindView fills a FrameView from the scenes' camera and light, and
 * BeginScene and Present read it. The targets keep their full allocated size while the scene fills
 * only a `sceneSize` corner, so a change of scale needs no new textures. With multisampling the
 * scene goes to a separate framebuffer first and Present resolves it; otherwise it is drawn
 * straight into the texture that Present reads.
 */
#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererImpl.h"

namespace engine {

namespace {

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Frustum planes (a, b, c, d) with a·x + b·y + c·z + d >= 0 inside.
void ExtractFrustum(const glm::mat4& m, glm::vec4 planes[6]) {
    // glm indexes by column first, so each row is gathered across the four columns.
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // Clip space keeps -w <= x <= w. The left half, x + w >= 0, is row3 + row0 applied to the
    // point, and the right half is row3 - row0; y and z follow the same pattern.
    planes[0] = row3 + row0, planes[1] = row3 - row0, planes[2] = row3 + row1;
    planes[3] = row3 - row1, planes[4] = row3 + row2, planes[5] = row3 - row2;
    // Dividing all four components by the normal's length makes the plane equation yield world
    // distances, which a comparison with a radius needs.
    for (int i = 0; i < 6; ++i) planes[i] /= glm::length(glm::vec3(planes[i]));
}

// Without a light only the direction is set, and the colors already in `view` stay as they are.
void ApplyLight(const DirectionalLight* light, FrameView& view) {
    if (!light) {
        view.lightDir = glm::normalize(glm::vec3(0.35f, 1.0f, -0.45f));
        return;
    }
    // A direction of almost no length cannot be normalized, so it counts as straight down.
    const glm::vec3 d = glm::length(light->direction) > 1e-6f ? light->direction : glm::vec3(0, -1, 0);
    // `lightDir` points towards the light, against the direction it shines: (0, -1, 0) becomes (0,
    // 1, 0).
    view.lightDir = -glm::normalize(d);
    view.lightColor = Rgb(light->color) * std::max(light->intensity, 0.0f);
    view.sky = Rgb(light->ambient);
    view.ground = Rgb(light->groundAmbient);
}

}  // namespace

// Camera and light are each taken from the first scene that has one, so they may come from
// different scenes. `view.camera` must be null on entry or no camera is looked up. The light is
// applied before the camera check, so `view` has its lighting even when the result is false.
bool Renderer::Impl::FindView(std::span<Scene* const> scenes, glm::ivec2 size, FrameView& view) const {
    const DirectionalLight* light = nullptr;
    for (Scene* scene : scenes) {
        const RenderSystem* system = SystemOf(*scene);
        if (!system) continue;
        // Time comes from the scene that supplied the camera, not from the first scene in the
        // list.
        if (!view.camera && (view.camera = system->MainCamera())) view.time = static_cast<float>(scene->Time().time);
        if (!light) light = system->MainLight();
    }
    ApplyLight(light, view);
    if (!view.camera) return false;
    // The height must be above zero here.
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const SceneObject& eye = view.camera->Object();
    view.view = view.camera->ViewMatrix();
    view.viewProj = view.camera->ProjectionMatrix(aspect) * view.view;
    view.cameraPos = eye.Position();
    view.cameraRight = eye.Right();
    view.cameraUp = eye.Up();
    view.cameraForward = eye.Forward();
    // Pixels covered by one unit at distance one. For a height of 1080 and a 60 degree field of
    // view this is 1080 / (2 * tan 30°), about 935, so a unit-sized object 10 away covers about 94
    // pixels.
    view.focalPixels = static_cast<float>(size.y) /
                       (2.0f * std::tan(glm::radians(view.camera->VerticalFieldOfView(aspect)) * 0.5f));
    ExtractFrustum(view.viewProj, view.frustum);
    return true;
}

// Call once per frame: it measures from the previous call and then resets both the start time and
// the idle time. Starts 20 ms apart with 6 ms of idling count as a 14 ms frame.
float Renderer::Impl::NextScale() {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // A negative start means there is no earlier frame to measure. The lower bound of zero covers
    // idle time longer than the measured interval.
    if (lastFrameStart >= 0.0) scaler->Update(std::max(now - lastFrameStart - idleSeconds, 0.0));
    lastFrameStart = now;
    idleSeconds = 0.0;
    return scaler->Scale();
}

// GL ignores the name 0 when deleting, so this also works on targets that were never made or only
// partly made. Resetting the struct forgets the size and sample count too, so EnsureTargets builds
// anew.
void Renderer::Impl::ReleaseTargets() {
    const GLuint fbos[] = {targets.drawFbo, targets.resolveFbo};
    api.DeleteFramebuffers(2, fbos);
    const GLuint rbs[] = {targets.drawColor, targets.drawDepth};
    api.DeleteRenderbuffers(2, rbs);
    const GLuint textures[] = {targets.resolveTexture, targets.resolveDepth};
    api.DeleteTextures(2, textures);
    targets = Targets{};
}

// Returns at once while size and sample count are unchanged. The single-sampled texture pair is
// made in every case, the multisampled pair only for more than one sample.
void Renderer::Impl::EnsureTargets(glm::ivec2 size) {
    const int wanted = options.msaaSamples >= 0 ? options.msaaSamples : (gl::IsSoftwareRasteriser(api) ? 1 : 4);
    // A request of 0 becomes 1, and 8 on a context limited to 4 becomes 4. The inner max keeps the
    // upper bound from falling below the lower one.
    const int samples = std::clamp(wanted, 1, std::max(maxSamples, 1));
    if (targets.size == size && targets.samples == samples) return;
    ReleaseTargets();
    targets.size = size;
    targets.samples = samples;
    api.GenFramebuffers(1, &targets.resolveFbo);
    api.BindFramebuffer(GL_FRAMEBUFFER, targets.resolveFbo);
    api.GenTextures(1, &targets.resolveTexture);
    api.BindTexture(GL_TEXTURE_2D, targets.resolveTexture);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, so the default minifying filter, which expects mipmaps, would leave the
    // texture incomplete.
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets.resolveTexture, 0);
    // Depth as a texture: labels drawn over a scaled-up scene test against it.
    api.GenTextures(1, &targets.resolveDepth);
    api.BindTexture(GL_TEXTURE_2D, targets.resolveDepth);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.x, size.y, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, targets.resolveDepth, 0);
    // With one sample the scene is drawn directly into the framebuffer built above, and `drawFbo`
    // stays 0.
    if (samples == 1) return;
    api.GenFramebuffers(1, &targets.drawFbo);
    api.BindFramebuffer(GL_FRAMEBUFFER, targets.drawFbo);
    GLuint rbs[2];
    api.GenRenderbuffers(2, rbs);
    targets.drawColor = rbs[0], targets.drawDepth = rbs[1];
    api.BindRenderbuffer(GL_RENDERBUFFER, targets.drawColor);
    api.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targets.drawColor);
    api.BindRenderbuffer(GL_RENDERBUFFER, targets.drawDepth);
    // The depth format has to match the resolve texture's, because a depth blit requires equal
    // formats.
    api.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targets.drawDepth);
    if (api.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Some contexts offer fewer samples for these formats; draw without.
        options.msaaSamples = 1;
        // The changed option gives a sample count of 1, which differs from the recorded one, so
        // the second call frees the half-built targets and returns before this check. It goes no
        // deeper than that, and later frames do not retry the failed count.
        EnsureTargets(size);
    }
}

void Renderer::Impl::BeginScene(const FrameView& view) {
    api.BindFramebuffer(GL_FRAMEBUFFER, targets.samples > 1 ? targets.drawFbo : targets.resolveFbo);
    api.Viewport(0, 0, sceneSize.x, sceneSize.y);
    // Only the corner the scene uses is cleared and drawn.
    api.Enable(GL_SCISSOR_TEST);
    // The viewport does not limit a clear, so the scissor has to.
    api.Scissor(0, 0, sceneSize.x, sceneSize.y);
    api.Disable(GL_BLEND);
    // Clears obey the write masks, so a mask left off by an earlier pass would leave the previous
    // frame's color or depth in place.
    api.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    api.DepthMask(GL_TRUE);
    api.Enable(GL_DEPTH_TEST);
    api.DepthFunc(GL_LEQUAL);
    // Meshes are wound clockwise as seen from outside: the engine's space is left-handed.
    api.Enable(GL_CULL_FACE);
    api.CullFace(GL_BACK);
    api.FrontFace(GL_CW);
    const Color clear = view.camera ? view.camera->clearColor : Color{0.55f, 0.78f, 0.93f, 1.0f};
    api.ClearColor(clear.r, clear.g, clear.b, 1.0f);
    api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Blits and later draws obey the scissor too, so it must not stay on.
    api.Disable(GL_SCISSOR_TEST);
}

// Copies the scene to the window, through a shader that adds the vignette
// (and softens edges when not multisampled); a scaled-down scene is stretched
// to the window instead.
void Renderer::Impl::Present(const FrameView& view, glm::ivec2 size) {
    // Depth testing and culling are off when this returns, on both paths.
    const bool scaled = Scaled();
    if (targets.samples > 1) {
        // Depth too when labels will test against it.
        const GLbitfield copy = GL_COLOR_BUFFER_BIT | (scaled ? GL_DEPTH_BUFFER_BIT : 0);
        api.BindFramebuffer(GL_READ_FRAMEBUFFER, targets.drawFbo);
        api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, targets.resolveFbo);
        // A multisample resolve needs source and destination rectangles of equal size, and copying
        // depth is allowed only with GL_NEAREST.
        api.BlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y, copy, GL_NEAREST);
    }
    if (scaled) {
        StretchToWindow(view, size);
        return;
    }
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    api.Viewport(0, 0, size.x, size.y);
    api.Disable(GL_DEPTH_TEST);
    api.Disable(GL_CULL_FACE);
    api.Disable(GL_BLEND);
    // The local name hides the member, hence `this->`. The smoothing variant is chosen when no
    // multisampling has softened the edges.
    const PresentProgram& present = targets.samples == 1 ? presentSmooth : this->present;
    api.UseProgram(present.id);
    api.ActiveTexture(GL_TEXTURE0);
    api.BindTexture(GL_TEXTURE_2D, targets.resolveTexture);
    const glm::vec2 texel = 1.0f / glm::vec2(targets.size);
    api.Uniform1i(present.scene, 0);
    api.Uniform1f(present.vignette, view.camera ? std::clamp(view.camera->vignette, 0.0f, 1.0f) : 0.0f);
    api.Uniform1f(present.aspect, static_cast<float>(size.x) / static_cast<float>(size.y));
    api.Uniform2f(present.texel, texel.x, texel.y);
    api.BindVertexArray(presentVao);
    api.DrawArrays(GL_TRIANGLES, 0, 3);
    api.BindVertexArray(0);
    stats.drawCalls++;
}

// The vignette is multiplied into the scene at its own resolution (a few
// pixels are cheap to shade), then a filtered copy stretches it to the window:
// on a software rasteriser a shader over every window pixel costs more than
// the whole scaled-down scene. The bilinear stretch also softens its edges.
void Renderer::Impl::StretchToWindow(const FrameView& view, glm::ivec2 size) {
    const float strength = view.camera ? std::clamp(view.camera->vignette, 0.0f, 1.0f) : 0.0f;
    api.Disable(GL_DEPTH_TEST);
    api.Disable(GL_CULL_FACE);
    // At zero strength the pass is skipped. Otherwise it draws into the resolve texture without
    // binding it for reading, so the target is not also a source.
    if (strength > 0.0f) {
        api.BindFramebuffer(GL_FRAMEBUFFER, targets.resolveFbo);
        api.Viewport(0, 0, sceneSize.x, sceneSize.y);
        api.Enable(GL_BLEND);
        // The result is the existing color times the shader's output, with alpha kept: a scene
        // value of 0.8 under a factor of 0.5 becomes 0.4.
        api.BlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
        api.UseProgram(vignette.id);
        api.Uniform1f(vignette.vignette, strength);
        // The window's aspect is used, not the scene's, because the picture takes the window's
        // shape once stretched.
        api.Uniform1f(vignette.aspect, static_cast<float>(size.x) / static_cast<float>(size.y));
        api.BindVertexArray(presentVao);
        api.DrawArrays(GL_TRIANGLES, 0, 3);
        api.BindVertexArray(0);
        api.Disable(GL_BLEND);
        stats.drawCalls++;
    }
    // A filtered draw rather than a filtered blit: a software rasteriser takes
    // the blit through a general path that costs more per window pixel.
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    api.Viewport(0, 0, size.x, size.y);
    api.UseProgram(stretch.id);
    api.ActiveTexture(GL_TEXTURE0);
    api.BindTexture(GL_TEXTURE_2D, targets.resolveTexture);
    // Filters belong to the texture, not to the draw, so linear is set for this copy and nearest
    // put back afterwards for the other readers.
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api.Uniform1i(stretch.scene, 0);
    const glm::vec2 texel = 1.0f / glm::vec2(targets.size);
    const glm::vec2 span = glm::vec2(glm::max(sceneSize - 1, glm::ivec2(0))) * texel;
    // Offset and span run from the center of the first scene texel to the center of the last. For
    // 500 of 1000 texels that is 0.0005 plus 0.499, ending at 0.4995, the middle of texel 499.
    // Going further would let the linear filter mix in texels outside the scene's corner.
    api.Uniform4f(stretch.stretch, 0.5f * texel.x, 0.5f * texel.y, span.x, span.y);
    api.BindVertexArray(presentVao);
    api.DrawArrays(GL_TRIANGLES, 0, 3);
    api.BindVertexArray(0);
    api.BindTexture(GL_TEXTURE_2D, targets.resolveTexture);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    stats.drawCalls++;
}

}  // namespace engine
