/*
 * Turns the renderers and groups of a scene's render system into lists of visible opaque,
 * see-through and water items, then sorts and draws those lists. CollectSurfaces fills them for
 * the frame, and each surface item refers to its matrix and colour by an index into the shared
 * `instances`. Parts of groups go to `partTexels` instead, which UploadParts must send to the GPU
 * after collecting and before the opaque surfaces are drawn. DrawSurfaces serves both surface
 * lists and batches neighbours with equal mesh and texture, while DrawWater draws its items one by
 * one. The item and instance lists are not emptied here, so they must be empty when a frame's
 * collecting starts.
 */
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererImpl.h"

namespace engine {

namespace {

// Upper limit on a water plane's segments once its waves are too low on screen to need a fine
// grid.
constexpr int32_t kCoarseWaterSegments = 8;
// Opaque surfaces are drawn front to back in bands of depth, so that hidden
// pixels fail the depth test before they are shaded; inside a band they go
// by mesh and texture, which keeps the draw calls few.
constexpr float kBandDepth = 6.0f;     // [m]
// Depth alone gives bands 0 to 5; the value 6 itself is the extra band of large surfaces.
constexpr uint32_t kBands = 6;
constexpr float kLargeRadius = 4.0f;   // [m] floors and long walls: behind nearly everything, drawn last

glm::vec4 Vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Tests a sphere against six planes whose normals point inwards. The normals must have unit
// length, as the plane distance is compared with the radius in metres. A sphere that touches a
// plane counts as inside, so near a frustum corner a hidden one may still pass, which costs a draw
// but loses nothing visible.
bool InsideFrustum(const glm::vec4 planes[6], glm::vec3 center, float radius) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(glm::vec3(planes[i]), center) + planes[i].w < -radius) return false;
    return true;
}

// Applied to a vertex from right to left: the shape's scale, the shift to the renderer's centre,
// then the object's transform. The centre is therefore in object space and is not stretched by the
// shape's scale.
glm::mat4 ModelOf(const MeshRenderer& r, const PrimitiveShape& shape) {
    return glm::scale(glm::translate(r.Object().LocalToWorld(), r.center), shape.scale);
}

// Only x of "_Emission" counts. Without that property an unlit surface gets 1 and any other
// shading 0.
float EmissionOf(const MeshRenderer& r) {
    const float emission = r.GetShading() == Shading::Unlit ? 1.0f : 0.0f;
    return r.LookUpVector("_Emission").value_or(glm::vec4(emission)).x;
}

SurfaceInstance InstanceOf(const MeshRenderer& r, const glm::mat4& model, const Color& color) {
    SurfaceInstance instance;
    instance.model = model;
    instance.color = Vec(color);
    instance.tiling = r.LookUpVector("_Tiling").value_or(glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
    // A tiling of 0 by 0 would map the whole surface to a single texel, so it is taken as unset
    // and the offset in z and w is dropped with it.
    if (instance.tiling.x == 0.0f && instance.tiling.y == 0.0f) instance.tiling = {1.0f, 1.0f, 0.0f, 0.0f};
    // The y component is the first part's row for merged meshes (see CollectGroup) and stays 0
    // here.
    instance.params = {EmissionOf(r), 0.0f, 0.0f, 0.0f};
    return instance;
}

// With bands of 6 m, a depth of 13 m gives 2.17 and so band 2, and 40 m is held at band 5. A
// negative depth, with the centre behind the camera, gives band 0. A radius above 4 m gives band 6
// at any depth.
uint32_t BandOf(float depth, float radius) {
    return radius > kLargeRadius ? kBands : static_cast<uint32_t>(std::clamp(depth / kBandDepth, 0.0f, kBands - 1.0f));
}

// The mesh for a renderer seen at `pixelsPerMetre`: fewer segments where they
// would not show, and a rounded box whose rounding is under a pixel as a box.
PrimitiveShape ShapeOnScreen(const MeshRenderer& r, float boundsRadius, float pixelsPerMetre) {
    if (r.GetShading() == Shading::Water && r.primitive == Primitive::Plane) {
        // The grid carries the waves' heights; waves under a couple of pixels
        // high need no fine grid (the shader draws the swells on any grid).
        const auto height = r.LookUpVector("_WaterHeight");
        // The same order of names as in SetWaterUniforms, so the grid is chosen for the wave
        // height that the shader gets. Keep the two in step.
        const float wave = (height ? height : r.LookUpVector("_WaveHeight")).value_or(glm::vec4(0.03f)).x;
        // With 1000 focal pixels, waves of 0.03 m seen at 20 m are 0.03 * 50 = 1.5 pixels high and
        // get the coarse grid; at 10 m they are 3 pixels high and keep the renderer's own
        // segments.
        const float wavePixels = wave * pixelsPerMetre;
        const int32_t segments = wavePixels < 2.0f ? std::min(r.segments, kCoarseWaterSegments) : r.segments;
        return ShapeFor(r.primitive, r.size, r.cornerRadius, segments);
    }
    if (r.primitive != Primitive::RoundedBox) {
        // The diameter of the bounding sphere in pixels decides the segments.
        const float pixels = 2.0f * boundsRadius * pixelsPerMetre;
        return ShapeFor(r.primitive, r.size, r.cornerRadius, SegmentsForScreenSize(r.primitive, r.segments, pixels));
    }
    // A mirrored object has negative scale, which would turn the sides and the rounding below
    // negative.
    const glm::vec3 scale = glm::abs(r.Object().LossyScale());
    const glm::vec3 side = glm::abs(r.size) * scale;
    // The rounding can take up at most half of the shortest side. With a scale of 1, a radius of
    // 0.2 m on a side of 0.3 m counts as 0.15 m. The largest scale is used, so uneven scaling
    // leans towards more segments.
    const float corner = std::min(r.cornerRadius * std::max({scale.x, scale.y, scale.z}),
                                  0.5f * std::min({side.x, side.y, side.z}));
    const int32_t segments = SegmentsForScreenSize(r.primitive, r.segments, corner * pixelsPerMetre);
    // Zero segments means that the rounding would not show, so a plain box with the same size
    // takes its place.
    if (segments == 0) return ShapeFor(Primitive::Box, r.size, 0.0f, 1);
    return ShapeFor(r.primitive, r.size, r.cornerRadius, segments);
}

}  // namespace

void Renderer::Impl::CollectSurfaces(const RenderSystem& system, const FrameView& view) {
    BuildTimer timer(stats.buildMilliseconds);
    // Groups place their own parts here; the loop below skips those parts, or they would be drawn
    // twice.
    for (const MeshGroup* group : system.Groups()) CollectGroup(*group, view);
    for (const MeshRenderer* r : system.Renderers()) {
        if (!r->IsActiveAndEnabled() || MeshGroup::DrawsMerged(*r)) continue;
        // Cull on a sphere around the shape before choosing its mesh.
        const SceneObject& o = r->Object();
        const glm::vec3 center = o.TransformPoint(r->center);
        // Half the diagonal of the scaled box, which encloses the shape at any rotation. The sign
        // of the scale does not matter to the length.
        const float radius = 0.5f * glm::length(r->size * o.LossyScale());
        if (!InsideFrustum(view.frustum, center, radius)) {
            stats.culled++;
            continue;
        }
        const float depth = glm::dot(center - view.cameraPos, view.cameraForward);
        const PrimitiveShape shape = ShapeOnScreen(*r, radius, depth > 0.1f ? view.focalPixels / depth : 1e6f);
        const gl::MeshSlot& mesh = meshes->Get(shape.key);
        const glm::mat4 model = ModelOf(*r, shape);
        if (r->GetShading() == Shading::Water) {
            // Water keeps its renderer, since its look is read from the properties at draw time
            // rather than stored as instance data.
            waters.push_back({depth, &mesh, model, r});
            continue;
        }
        AddSurface(*r, mesh, model, depth, radius);
    }
}

// A group is culled as a whole, and its parts' tessellation follows its
// distance in steps of two, so that a figure walking closer changes its mesh
// a few times rather than part by part. Its parts' rows go to the part texture.
void Renderer::Impl::CollectGroup(const MeshGroup& group, const FrameView& view) {
    if (!group.IsActiveAndEnabled() || group.Parts().empty()) return;
    const SceneObject& o = group.Object();
    const glm::vec3 center = o.TransformPoint(group.BoundsCenter());
    const glm::vec3 scale = glm::abs(o.LossyScale());
    // The largest axis scale keeps the sphere around the group under uneven scaling.
    const float radius = group.BoundsRadius() * std::max({scale.x, scale.y, scale.z});
    if (!InsideFrustum(view.frustum, center, radius)) {
        // Counts the group's whole part list, including parts that are switched off.
        stats.culled += static_cast<int>(group.Parts().size());
        return;
    }
    const float depth = glm::dot(center - view.cameraPos, view.cameraForward);
    const float pixelsPerMetre = depth > 0.1f ? view.focalPixels / depth : 1e6f;
    // Rounds down to a power of two: 70 and 100 pixels per metre both give 64, while 130 gives
    // 128. The merged mesh is looked up by its parts' keys, so steady keys let it be reused as the
    // distance changes a little.
    const float stepped = std::exp2(std::floor(std::log2(pixelsPerMetre)));
    // Must be read before this group adds its texels: with 12 texels present, two parts are stored
    // and this group's first part is number 2.
    const size_t firstPart = partTexels.size() / kPartTexels;
    partKeys.clear();
    for (const Ref<MeshRenderer>& part : group.Parts()) {
        const MeshRenderer* r = part.Get();
        // A skipped part adds neither a key nor texels, which keeps the nth key in line with the
        // nth part stored from firstPart on.
        if (!r || !r->IsActiveAndEnabled() || !MeshGroup::DrawsMerged(*r)) continue;
        const float partRadius = 0.5f * glm::length(r->size * r->Object().LossyScale());
        const PrimitiveShape shape = ShapeOnScreen(*r, partRadius, stepped);
        partKeys.push_back(shape.key);
        const glm::mat4 model = ModelOf(*r, shape);
        // Four matrix columns, the colour and the emission make up the kPartTexels texels of a
        // part. Changing their number or order means changing that constant and the shader that
        // reads them.
        partTexels.insert(partTexels.end(), {model[0], model[1], model[2], model[3], Vec(r->DrawColor()),
                                             glm::vec4(EmissionOf(*r), 0.0f, 0.0f, 0.0f)});
    }
    if (partKeys.empty()) return;
    SurfaceItem item;
    item.texture = textures->White();
    item.mesh = &meshes->GetMerged(partKeys);
    item.depth = depth;
    item.band = BandOf(depth, radius);
    // The texture fills the upper 32 bits and the mesh the lower, so sorting by key puts equal
    // textures together and equal meshes together within them. Texture 3 with mesh 5 gives
    // 0x0000000300000005.
    item.key = (static_cast<uint64_t>(item.texture) << 32) | item.mesh->id;
    item.instance = static_cast<uint32_t>(instances.size());
    item.merged = true;
    SurfaceInstance instance;
    // The matrix and colour are neutral because each part brings its own from the part texture.
    // Groups with the same merged mesh can thus share one instanced call and differ only in their
    // first part.
    instance.model = glm::mat4(1.0f);
    instance.color = glm::vec4(1.0f);
    instance.tiling = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
    instance.params = glm::vec4(0.0f, static_cast<float>(firstPart), 0.0f, 0.0f);
    instances.push_back(instance);
    opaque.push_back(item);
}

// The part rows of this frame, as a float texture the merged meshes' vertex
// shader reads; only as many rows as the groups need.
void Renderer::Impl::UploadParts() {
    if (partTexels.empty()) return;
    const size_t parts = partTexels.size() / kPartTexels;
    // Rounds up to whole rows: 65 parts need (65 + 63) / 64 = 2 rows.
    const auto rows = static_cast<GLsizei>((parts + kPartsPerRow - 1) / kPartsPerRow);
    // TexImage2D reads the full rectangle, so the last row is padded with zeros; without this it
    // would read past the end of the vector.
    partTexels.resize(static_cast<size_t>(rows) * kPartsPerRow * kPartTexels, glm::vec4(0.0f));
    if (!partTexture) {
        api.GenTextures(1, &partTexture);
        api.BindTexture(GL_TEXTURE_2D, partTexture);
        // 32-bit float textures cannot be filtered linearly in plain GLES 3, and the default
        // minifying filter expects mipmaps, which this texture does not have.
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    api.BindTexture(GL_TEXTURE_2D, partTexture);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPartsPerRow * kPartTexels, rows, 0, GL_RGBA, GL_FLOAT,
                   partTexels.data());
}

void Renderer::Impl::AddSurface(const MeshRenderer& r, const gl::MeshSlot& mesh, const glm::mat4& model, float depth,
                                float radius) {
    const Color color = r.DrawColor();
    const std::string* path = r.LookUpTexture("_MainTex");
    SurfaceItem item;
    // The white texture also marks the surface as untextured: DrawSurfaces picks the plain colour
    // program by it.
    item.texture = path ? textures->Get(*path) : textures->White();
    item.mesh = &mesh;
    item.depth = depth;
    item.band = BandOf(depth, radius);
    item.key = (static_cast<uint64_t>(item.texture) << 32) | mesh.id;
    // Taken before the push below, so it is the index the new instance will get.
    item.instance = static_cast<uint32_t>(instances.size());
    instances.push_back(InstanceOf(r, model, color));
    (color.a < 0.999f ? transparent : opaque).push_back(item);
}

// Opaque surfaces go by band, then texture and mesh, near first inside a group
// (for early depth rejection); see-through ones far to near. Instances are
// copied in that order.
void Renderer::Impl::SortSurfaces(std::vector<SurfaceItem>& items, bool seeThrough) {
    BuildTimer timer(stats.buildMilliseconds);
    // Blending depends on the order, so see-through items ignore band and key, even if that splits
    // them into more draw calls.
    if (seeThrough)
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.depth > b.depth; });
    else
        std::sort(items.begin(), items.end(),
                  [](const auto& a, const auto& b) {
                      if (a.band != b.band) return a.band < b.band;
                      return a.key != b.key ? a.key < b.key : a.depth < b.depth;
                  });
    sortedInstances.clear();
    // After this, entry i belongs to items[i], so a run of items is also a run of instances.
    // `instances` keeps its order, because the other surface list still points into it.
    for (const SurfaceItem& item : items) sortedInstances.push_back(instances[item.instance]);
}

void Renderer::Impl::UseSurfaceProgram(const SurfaceProgram& surface, const FrameView& view) {
    // Uniforms belong to a program, so the view and light are sent again after each switch.
    api.UseProgram(surface.id);
    stats.bindings++;
    api.UniformMatrix4fv(surface.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    api.Uniform3f(surface.lightDir, view.lightDir.x, view.lightDir.y, view.lightDir.z);
    api.Uniform3f(surface.lightColor, view.lightColor.x, view.lightColor.y, view.lightColor.z);
    api.Uniform3f(surface.sky, view.sky.x, view.sky.y, view.sky.z);
    api.Uniform3f(surface.ground, view.ground.x, view.ground.y, view.ground.z);
    api.Uniform3f(surface.cameraPos, view.cameraPos.x, view.cameraPos.y, view.cameraPos.z);
    api.Uniform1i(surface.texture, 0);
    // The location stays negative in a program without the part sampler. Unit 0 is made active
    // again at the end, because DrawSurfaces binds surface textures on whichever unit is active.
    if (surface.parts >= 0) {
        api.Uniform1i(surface.parts, 1);
        api.ActiveTexture(GL_TEXTURE1);
        api.BindTexture(GL_TEXTURE_2D, partTexture);
        api.ActiveTexture(GL_TEXTURE0);
    }
}

// One instanced call per run of equal mesh and texture.
void Renderer::Impl::DrawSurfaces(std::vector<SurfaceItem>& items, bool seeThrough, const FrameView& view) {
    if (items.empty()) return;
    SortSurfaces(items, seeThrough);
    api.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sortedInstances.size() * sizeof(SurfaceInstance)),
                   sortedInstances.data(), GL_STREAM_DRAW);
    api.BindVertexArray(surfaceVao);
    BindMeshAttributes(api, *meshes, true);
    if (seeThrough) BeginBlending();
    api.ActiveTexture(GL_TEXTURE0);
    GLuint boundTexture = 0;
    const SurfaceProgram* program = nullptr;
    for (size_t first = 0; first < items.size();) {
        size_t last = first + 1;
        // Just neighbours are joined, so keys A A B A within one band take three calls. In the
        // opaque list equal keys of a band are already adjacent; in the see-through list they join
        // only if nothing lies between them in depth.
        while (last < items.size() && items[last].key == items[first].key && items[last].band == items[first].band)
            ++last;
        // The first item decides for the whole run, so a merged mesh must not share its id with an
        // ordinary one.
        const SurfaceProgram& wanted = items[first].merged                      ? surfaceParts
                                       : items[first].texture == textures->White() ? surfacePlain
                                                                                    : surface;
        if (program != &wanted) UseSurfaceProgram(*(program = &wanted), view);
        if (items[first].texture != boundTexture) {
            api.BindTexture(GL_TEXTURE_2D, boundTexture = items[first].texture);
            stats.bindings++;
        }
        // DrawElementsInstanced has no parameter for a first instance, so the attributes are
        // pointed at the run's start instead.
        BindSurfaceAttributes(first);
        DrawMesh(*items[first].mesh, static_cast<GLsizei>(last - first));
        first = last;
    }
    EndPass();
}

void Renderer::Impl::DrawMesh(const gl::MeshSlot& mesh, GLsizei instanceCount) {
    // The last pointer is really a byte offset into the bound index buffer: first index 300
    // becomes 1200.
    api.DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(size_t{mesh.firstIndex} * sizeof(uint32_t)), instanceCount);
    stats.drawCalls++;
    stats.instances += instanceCount;
    stats.triangles += instanceCount * static_cast<int>(mesh.indexCount / 3);
}

// Premultiplied alpha over what is drawn, without writing depth.
void Renderer::Impl::BeginBlending() {
    api.Enable(GL_BLEND);
    // The factor GL_ONE means the shader must already have multiplied its colour by alpha.
    api.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    api.DepthMask(GL_FALSE);
}

// Undoes BeginBlending and is harmless after an opaque pass. Depth writes must come back on, as
// clearing the depth buffer obeys the mask too.
void Renderer::Impl::EndPass() {
    api.BindVertexArray(0);
    api.DepthMask(GL_TRUE);
    api.Disable(GL_BLEND);
}

void Renderer::Impl::DrawWater(const FrameView& view) {
    if (waters.empty()) return;
    // Far to near by the depth of each centre, since water is blended.
    std::sort(waters.begin(), waters.end(), [](const auto& a, const auto& b) { return a.depth > b.depth; });
    api.UseProgram(water.id);
    stats.bindings++;
    api.UniformMatrix4fv(water.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    api.Uniform1f(water.time, view.time);
    api.Uniform3f(water.cameraPos, view.cameraPos.x, view.cameraPos.y, view.cameraPos.z);
    api.Uniform3f(water.sky, view.sky.x, view.sky.y, view.sky.z);
    api.Uniform1i(water.texture, 0);
    api.Uniform1i(water.distTexture, 1);
    BeginBlending();
    api.BindVertexArray(waterVao);
    BindMeshAttributes(api, *meshes, true);
    // SetWaterUniforms expects unit 0 to be active and leaves it so for the next item.
    api.ActiveTexture(GL_TEXTURE0);
    for (const WaterItem& w : waters) {
        SetWaterUniforms(*w.renderer, w.model);
        // No instancing here, as the matrix and look of each water surface are uniforms.
        api.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(w.mesh->indexCount), GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(size_t{w.mesh->firstIndex} * sizeof(uint32_t)));
        stats.drawCalls++;
        stats.instances++;
        stats.triangles += static_cast<int>(w.mesh->indexCount / 3);
    }
    EndPass();
}

// The water's look, from the renderer's property block and material. The water
// component's names come first; the older ones ("_DeepColor", "_FoamColor",
// "_WaveHeight", "_MainTex") still serve where it sets nothing.
void Renderer::Impl::SetWaterUniforms(const MeshRenderer& r, const glm::mat4& model) {
    auto value = [&r](std::string_view name, glm::vec4 fallback) { return r.LookUpVector(name).value_or(fallback); };
    // Takes the first name if set, then the older one, then the fallback.
    auto either = [&value](std::string_view name, std::string_view older, glm::vec4 fallback) {
        return value(name, value(older, fallback));
    };
    auto set4 = [this](GLint at, glm::vec4 v) { api.Uniform4f(at, v.x, v.y, v.z, v.w); };
    const glm::vec4 base = value("_WaterColor", Vec(r.DrawColor()));
    const float deep = value("_WaterDeep", glm::vec4(1.0f)).x;  // how much darker the troughs are, 0..1
    // Tints the base colour for the troughs: 0 leaves it as it is, 1 multiplies it by (0.55, 0.7,
    // 0.85) and 0.5 by (0.775, 0.85, 0.925). It serves only as the fallback for "_DeepColor".
    const glm::vec3 trough = glm::vec3(base) * glm::mix(glm::vec3(1.0f), glm::vec3(0.55f, 0.7f, 0.85f), deep);
    set4(water.waterColor, base);
    set4(water.deepColor, value("_DeepColor", glm::vec4(trough, base.a)));
    set4(water.foamColor, either("_BorderColor", "_FoamColor", glm::vec4(1.0f, 1.0f, 1.0f, 0.85f)));
    set4(water.tiling, value("_Tiling", glm::vec4(4.0f, 4.0f, 0.0f, 0.0f)));
    set4(water.distTiling, value("_DistTiling", glm::vec4(1.0f, 1.0f, 0.0f, 0.0f)));
    set4(water.moveDirection, value("_MoveDirection", glm::vec4(0.08f, 0.0f, 0.05f, 0.0f)));
    api.Uniform1f(water.waveHeight, either("_WaterHeight", "_WaveHeight", glm::vec4(0.03f)).x);
    api.Uniform1f(water.waveSpeed, value("_WaveSpeed", glm::vec4(1.0f)).x);
    api.Uniform1f(water.textureVisibility, value("_TextureVisibility", glm::vec4(1.0f)).x);
    api.Uniform1f(water.borderWidth, value("_BorderWidth", glm::vec4(0.15f)).x);
    api.Uniform1f(water.waterDepth, value("_WaterDepth", glm::vec4(1.0f)).x);
    api.Uniform1f(water.waterMinAlpha, value("_WaterMinAlpha", glm::vec4(1.0f)).x);
    api.Uniform2f(water.extent, r.size.x * glm::length(glm::vec3(model[0])), r.size.z * glm::length(glm::vec3(model[2])));
    api.UniformMatrix4fv(water.model, 1, GL_FALSE, glm::value_ptr(model));
    const std::string* distortion = r.LookUpTexture("_DistTex");
    api.Uniform1f(water.useDistTexture, distortion ? 1.0f : 0.0f);
    api.ActiveTexture(GL_TEXTURE1);
    // White is bound when there is no distortion texture, so the previous water's texture does not
    // stay on the unit.
    api.BindTexture(GL_TEXTURE_2D, distortion ? textures->Get(*distortion) : textures->White());
    api.ActiveTexture(GL_TEXTURE0);
    const std::string* path = r.LookUpTexture("_WaterTex");
    if (!path) path = r.LookUpTexture("_MainTex");
    api.Uniform1f(water.useTexture, path ? 1.0f : 0.0f);
    api.BindTexture(GL_TEXTURE_2D, path ? textures->Get(*path) : textures->White());
}

}  // namespace engine
