/*
 * Turns the scenes' shadows, particles and text labels into vertex data on the CPU and draws them
 * blended. Shadows and particles share one path: each clears `effectData`, refills it with three
 * vec4 per instance, sets up its own program and blending, and hands over to DrawQuads, which
 * uploads, draws and ends the pass. Labels become world-space triangles in `labelVertices`, with
 * depth-tested ones first and on-top ones after, so one upload serves two draws. The shared
 * vectors hold data only until the next pass clears them.
 */
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Scene.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/WorldLabel.h"

namespace engine {

namespace {

constexpr glm::vec3 kShadowColor{0.10f, 0.12f, 0.24f};
constexpr float kMaxOutline = 0.18f;  // em; the atlas's distance field reaches about 0.2 em

glm::vec4 Vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Clamping comes before the conversion because a value outside 0 to 1 would not fit a byte.
// Rounding is to nearest: 0.5 gives 127.5 and is stored as 128.
void ToBytes(const Color& c, uint8_t out[4]) {
    const float channels[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(std::lround(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f));
}

// Sphere against six planes. The planes must have unit normals, so that the sum is a distance in
// world units: with radius 2, a center 1.5 outside a plane is kept and one 2.5 outside is dropped.
// A sphere near a frustum corner can pass without being in view, which costs a draw but loses
// nothing.
bool Visible(const glm::vec4 planes[6], glm::vec3 center, float radius) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(glm::vec3(planes[i]), center) + planes[i].w < -radius) return false;
    return true;
}

// Writes one instance: center and opacity, then size with the cosine and sine of the yaw, then
// softness and padding. The offset is added along world axes, so it does not turn with the object.
// Only the horizontal part of the forward direction counts: facing (1, 0, 0) gives a yaw of 90
// degrees, stored as cosine 0 and sine 1.
void AppendShadow(const BlobShadow& s, std::vector<glm::vec4>& data) {
    const SceneObject& o = s.Object();
    const glm::vec3 center = o.Position() + s.offset;
    const glm::vec3 forward = o.Forward();
    const float yaw = std::atan2(forward.x, forward.z);
    data.push_back({center, std::clamp(s.opacity, 0.0f, 1.0f)});
    data.push_back({s.size.x, s.size.y, std::cos(yaw), std::sin(yaw)});
    data.push_back({std::clamp(s.softness, 0.05f, 1.0f), 0.0f, 0.0f, 0.0f});
}

// Writes one instance per particle in the same three-vec4 stride as shadows, since DrawQuads
// counts on it. Size and color are blended linearly by age, which relies on a lifetime above zero:
// at 0.5 s of 2 s, t is 0.25, and a size going from 1 to 0.2 is then 0.8.
void AppendParticles(const ParticleEmitter& e, std::vector<glm::vec4>& data) {
    const float shape = static_cast<float>(static_cast<int>(e.shape));
    for (const Particle& p : e.Particles()) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        data.push_back({p.position, e.startSize + (e.endSize - e.startSize) * t});
        data.push_back(Vec(e.startColor) + (Vec(e.endColor) - Vec(e.startColor)) * t);
        data.push_back({shape, glm::radians(p.rotation), 0.0f, 0.0f});
    }
}

}  // namespace

void Renderer::Impl::DrawShadows(std::span<Scene* const> scenes, const FrameView& view) {
    {
        // The inner block limits the timer to gathering, so the GL calls below are not counted as
        // build time.
        BuildTimer timer(stats.buildMilliseconds);
        effectData.clear();
        for (Scene* scene : scenes)
            if (const RenderSystem* system = SystemOf(*scene))
                for (const BlobShadow* s : system->Shadows())
                    if (s->IsActiveAndEnabled() &&
                        Visible(view.frustum, s->Object().Position() + s->offset, std::max(s->size.x, s->size.y)))
                        AppendShadow(*s, effectData);
    }
    // Leaving here touches no GL state. Past this point BeginBlending must be followed by
    // DrawQuads, which ends the pass.
    if (effectData.empty()) return;
    api.UseProgram(shadow.id);
    stats.bindings++;
    api.UniformMatrix4fv(shadow.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    api.Uniform3f(shadow.shadowColor, kShadowColor.x, kShadowColor.y, kShadowColor.z);
    BeginBlending();
    DrawQuads();
}

void Renderer::Impl::DrawParticles(std::span<Scene* const> scenes, const FrameView& view) {
    {
        BuildTimer timer(stats.buildMilliseconds);
        effectData.clear();
        // Unlike shadows, emitters are not tested against the frustum. Particles blend in the
        // order in which scenes and emitters are listed.
        for (Scene* scene : scenes)
            if (const RenderSystem* system = SystemOf(*scene))
                for (const ParticleEmitter* e : system->Emitters())
                    if (e->IsActiveAndEnabled()) AppendParticles(*e, effectData);
    }
    if (effectData.empty()) return;
    api.UseProgram(particle.id);
    stats.bindings++;
    api.UniformMatrix4fv(particle.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    api.Uniform3f(particle.cameraRight, view.cameraRight.x, view.cameraRight.y, view.cameraRight.z);
    api.Uniform3f(particle.cameraUp, view.cameraUp.x, view.cameraUp.y, view.cameraUp.z);
    BeginBlending();
    DrawQuads();
}

// Draws `effectData` (three vec4 per instance) as instanced unit quads with the
// program already in use.
void Renderer::Impl::DrawQuads() {
    // The slot is fetched before Upload and used after it, so the reference has to stay valid
    // across that call.
    const gl::MeshSlot& quad = meshes->Get(ShapeFor(Primitive::Plane, glm::vec3(1.0f), 0.0f, 1).key);
    meshes->Upload();
    api.BindBuffer(GL_ARRAY_BUFFER, effectBuffer);
    // BufferData replaces the whole store, so shadows and particles can use the same buffer within
    // a frame without disturbing a draw already issued.
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectData.size() * sizeof(glm::vec4)), effectData.data(),
                   GL_STREAM_DRAW);
    // Quads may face either way, so culling is off for this draw and turned on again below, as
    // BeginScene set it.
    api.Disable(GL_CULL_FACE);
    api.BindVertexArray(effectVao);
    BindMeshAttributes(api, *meshes, false);
    BindEffectAttributes(0);
    // Three vec4 make one instance: 30 entries draw 10 quads.
    DrawMesh(quad, static_cast<GLsizei>(effectData.size() / 3));
    api.Enable(GL_CULL_FACE);
    EndPass();
}

// Adds six vertices per glyph, facing the camera around the label's anchor. A fully faded label,
// or one whose anchor is not in front of the camera, adds none.
void Renderer::Impl::AppendLabel(const WorldLabel& label, const FrameView& view) {
    const float fade = std::clamp(label.layoutAlpha, 0.0f, 1.0f);
    if (fade <= 0.0f) return;
    const glm::vec3 anchor = label.Object().Position() + label.offset + label.layoutShift;
    // The third row of the view matrix is the world direction in which view depth grows, which is
    // ahead in this left-handed space. Its dot product with the offset from the camera is the
    // anchor's depth; at zero or less the entire label is skipped.
    const glm::vec3 ahead = glm::vec3(glm::transpose(view.view)[2]);
    if (glm::dot(anchor - view.cameraPos, ahead) <= 0.0f) return;
    glyphs.clear();
    font.Layout(label.text, glyphs);
    // One vertex is reused for the label: colors and style are set once, and the loop changes only
    // position and uv.
    LabelVertex v{};
    Color fill = label.color, rim = label.outlineColor;
    // Fill and outline fade together: an alpha of 0.8 at a fade of 0.5 becomes 0.4, stored as 102.
    fill.a *= fade;
    rim.a *= fade;
    ToBytes(fill, v.color);
    ToBytes(rim, v.outline);
    v.style = {std::clamp(label.outlineWidth, 0.0f, kMaxOutline), 0.0f};
    const float height = std::max(label.height, 1e-3f);
    // Glyph coordinates are multiples of the label's height: at height 0.5, a corner at x = 2 lies
    // 1 unit to the right of the anchor.
    const glm::vec3 right = view.cameraRight * height, up = view.cameraUp * height;
    for (const GlyphQuad& q : glyphs) {
        const glm::vec2 corners[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
        // The v coordinate is flipped against the corners: the lower corners take uvMax.y, the
        // upper ones uvMin.y.
        const glm::vec2 uvs[4] = {{q.uvMin.x, q.uvMax.y}, q.uvMax, {q.uvMax.x, q.uvMin.y}, q.uvMin};
        for (const int k : {0, 1, 2, 0, 2, 3}) {
            v.position = anchor + right * corners[k].x + up * corners[k].y;
            v.uv = uvs[k];
            labelVertices.push_back(v);
        }
    }
}

void Renderer::Impl::DrawLabels(std::span<Scene* const> scenes, const FrameView& view) {
    if (!font.Loaded()) return;
    size_t behindWalls = 0;
    {
        BuildTimer timer(stats.buildMilliseconds);
        labelVertices.clear();
        // The false pass must come first, because `behindWalls` records where its vertices end.
        // Two tested glyphs and three on-top ones give the ranges 0 to 12 and 12 to 30.
        for (const bool onTop : {false, true}) {
            for (Scene* scene : scenes)
                if (const RenderSystem* system = SystemOf(*scene))
                    for (const WorldLabel* l : system->Labels())
                        if (l->onTop == onTop && l->IsActiveAndEnabled() && !l->text.empty()) AppendLabel(*l, view);
            if (!onTop) behindWalls = labelVertices.size();
        }
    }
    if (labelVertices.empty()) return;
    api.ActiveTexture(GL_TEXTURE0);
    api.BindTexture(GL_TEXTURE_2D, fontTexture);
    api.BindBuffer(GL_ARRAY_BUFFER, labelBuffer);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(labelVertices.size() * sizeof(LabelVertex)),
                   labelVertices.data(), GL_STREAM_DRAW);
    BeginBlending();
    api.Disable(GL_CULL_FACE);
    api.BindVertexArray(labelVao);
    // Over a scaled-up scene there is no depth buffer at the window's
    // resolution: the label shader looks the scene's depth up itself.
    UseLabelProgram(Scaled() ? labelTested : label, view);
    DrawLabelRange(0, behindWalls);
    // On-top labels must not be tested in the shader either, so the plain program replaces the
    // testing one. Without scaling it is already in use.
    if (Scaled()) UseLabelProgram(label, view);
    api.Disable(GL_DEPTH_TEST);
    DrawLabelRange(behindWalls, labelVertices.size());
    api.Enable(GL_DEPTH_TEST);
    api.Enable(GL_CULL_FACE);
    EndPass();
}

// The testing program is recognised by address, so callers must pass the member itself and not a
// copy. Texture unit 0 is active again on return.
void Renderer::Impl::UseLabelProgram(const EffectProgram& program, const FrameView& view) {
    api.UseProgram(program.id);
    stats.bindings++;
    api.UniformMatrix4fv(program.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    api.Uniform1i(program.atlas, 0);
    api.Uniform1f(program.emPerUnit, font.EmPerUnit());
    if (&program != &labelTested) return;
    api.Uniform1i(program.depth, 1);
    api.ActiveTexture(GL_TEXTURE1);
    api.BindTexture(GL_TEXTURE_2D, targets.resolveDepth);
    api.ActiveTexture(GL_TEXTURE0);
    // Converts window pixels to depth texture coordinates for targets as large as the window. With
    // a 1000 pixel target and a 500 pixel scene the factor is 0.0005, so window pixel 800 reads
    // 0.4, which is texel 400 in the corner the scene fills.
    const glm::vec2 uv = glm::vec2(sceneSize) / (glm::vec2(targets.size) * glm::vec2(targets.size));
    api.Uniform2f(program.depthUv, uv.x, uv.y);
}

// An empty range is allowed, so DrawLabels need not check whether either group has labels.
void Renderer::Impl::DrawLabelRange(size_t first, size_t last) {
    if (last <= first) return;
    api.DrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(last - first));
    stats.drawCalls++;
    stats.triangles += static_cast<int>((last - first) / 3);
}

}  // namespace engine
