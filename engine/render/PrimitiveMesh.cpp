#include "engine/render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

constexpr float kQuantum = 0.001f;  // 1 mm
constexpr int32_t kDefaultRoundSegments = 20;
constexpr int32_t kDefaultCornerSegments = 3;
constexpr int32_t kDefaultRingSegments = 48;
constexpr int32_t kMaxSegments = 128;

float Quantise(float v) { return std::round(v / kQuantum) * kQuantum; }
glm::vec3 Quantise(glm::vec3 v) { return {Quantise(v.x), Quantise(v.y), Quantise(v.z)}; }

int32_t SegmentsFor(Primitive primitive, int32_t requested) {
    if (requested > 0) return std::min(requested, kMaxSegments);
    switch (primitive) {
        case Primitive::Box:
        case Primitive::Plane: return 1;
        case Primitive::RoundedBox: return kDefaultCornerSegments;
        case Primitive::Ring: return kDefaultRingSegments;
        default: return kDefaultRoundSegments;
    }
}

// --- face grids (box, rounded box) ---------------------------------------------

struct FaceAxes {
    int normal;  // axis index of the face normal
    float sign;  // +1 or -1
    int u, v;    // tangent axes with cross(u, v) == sign * normal axis
};

constexpr FaceAxes kFaces[6] = {
    {0, 1.0f, 1, 2}, {0, -1.0f, 2, 1}, {1, 1.0f, 2, 0}, {1, -1.0f, 0, 2}, {2, 1.0f, 0, 1}, {2, -1.0f, 1, 0},
};

// Grid vertices at `us` x `vs` on one face; `place` turns a point on the face
// plane into a surface vertex.
template <class Place>
void AddFaceGrid(MeshData& mesh, const FaceAxes& face, float offset, const std::vector<float>& us,
                 const std::vector<float>& vs, Place place) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (size_t i = 0; i < us.size(); ++i)
        for (size_t j = 0; j < vs.size(); ++j) {
            glm::vec3 q(0.0f);
            q[face.normal] = face.sign * offset;
            q[face.u] = us[i];
            q[face.v] = vs[j];
            MeshVertex vertex = place(q, face);
            // By distance across the face, so textures tile evenly over flat and rounded parts.
            vertex.uv = {(us[i] - us.front()) / (us.back() - us.front()), (vs[j] - vs.front()) / (vs.back() - vs.front())};
            mesh.vertices.push_back(vertex);
        }
    const auto stride = static_cast<uint32_t>(vs.size());
    for (uint32_t i = 0; i + 1 < us.size(); ++i)
        for (uint32_t j = 0; j + 1 < stride; ++j) {
            const uint32_t a = base + i * stride + j, b = a + stride, c = b + 1, d = a + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
        }
}

MeshData BuildBox() {
    MeshData mesh;
    const std::vector<float> ends = {-0.5f, 0.5f};
    for (const FaceAxes& face : kFaces)
        AddFaceGrid(mesh, face, 0.5f, ends, ends, [](glm::vec3 q, const FaceAxes& f) {
            glm::vec3 n(0.0f);
            n[f.normal] = f.sign;
            return MeshVertex{q, n, {}};
        });
    return mesh;
}

// Samples along one axis of a rounded box face: the rounding on each side is
// split into equal angles, so after inflation the edge is a true circular arc.
std::vector<float> RoundedAxisSamples(float half, float radius, int32_t segments) {
    std::vector<float> samples;
    const float inner = half - radius;
    for (int32_t i = 0; i <= segments; ++i) {
        const float angle = glm::quarter_pi<float>() * (1.0f - static_cast<float>(i) / static_cast<float>(segments));
        samples.push_back(-inner - radius * std::tan(angle));
    }
    // With no flat middle (radius at its limit) the middle sample is not repeated.
    const int32_t first = inner > 1e-6f ? segments : segments - 1;
    for (int32_t i = first; i >= 0; --i) samples.push_back(-samples[static_cast<size_t>(i)]);
    return samples;
}

MeshData BuildRoundedBox(glm::vec3 size, float radius, int32_t segments) {
    MeshData mesh;
    const glm::vec3 half = size * 0.5f;
    const glm::vec3 inner = half - glm::vec3(radius);
    for (const FaceAxes& face : kFaces) {
        const auto us = RoundedAxisSamples(half[face.u], radius, segments);
        const auto vs = RoundedAxisSamples(half[face.v], radius, segments);
        AddFaceGrid(mesh, face, half[face.normal], us, vs, [&](glm::vec3 q, const FaceAxes&) {
            // Face points lie `radius` beyond the inner box; pushing each out
            // from its nearest inner point rounds the edges and corners.
            const glm::vec3 c = glm::clamp(q, -inner, inner);
            const glm::vec3 n = glm::normalize(q - c);
            return MeshVertex{c + n * radius, n, {}};
        });
    }
    return mesh;
}

// --- surfaces of revolution (cylinder, sphere, capsule, cone) --------------------

struct ProfilePoint {
    float radius;       // distance from the Y axis [m]
    float y;            // [m]
    glm::vec2 normal;   // (outward radial, up)
    bool joinPrevious;  // false starts a new strip (a hard edge)
};

bool SamePlace(const MeshVertex& a, const MeshVertex& b) { return glm::length(a.position - b.position) < 1e-6f; }

void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    if (SamePlace(mesh.vertices[a], mesh.vertices[b]) || SamePlace(mesh.vertices[b], mesh.vertices[c]) ||
        SamePlace(mesh.vertices[a], mesh.vertices[c]))
        return;  // the pole of a sphere or the tip of a cone
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Revolves a profile (listed bottom to top along the surface) around +Y.
MeshData Lathe(const std::vector<ProfilePoint>& profile, int32_t segments) {
    MeshData mesh;
    const auto ring = static_cast<uint32_t>(segments + 1);
    for (size_t i = 0; i < profile.size(); ++i)
        for (int32_t j = 0; j <= segments; ++j) {
            const float angle = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
            const glm::vec3 radial(std::cos(angle), 0.0f, std::sin(angle));
            const ProfilePoint& p = profile[i];
            MeshVertex vertex;
            vertex.position = radial * p.radius + glm::vec3(0.0f, p.y, 0.0f);
            vertex.normal = glm::normalize(radial * p.normal.x + glm::vec3(0.0f, p.normal.y, 0.0f));
            vertex.uv = {static_cast<float>(j) / static_cast<float>(segments),
                         static_cast<float>(i) / static_cast<float>(profile.size() - 1)};
            mesh.vertices.push_back(vertex);
        }
    for (uint32_t i = 1; i < profile.size(); ++i) {
        if (!profile[i].joinPrevious) continue;
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            const uint32_t a = (i - 1) * ring + j, b = i * ring + j;
            AddTriangle(mesh, a, b, b + 1);
            AddTriangle(mesh, a, b + 1, a + 1);
        }
    }
    return mesh;
}

MeshData BuildCylinder(int32_t segments) {
    return Lathe({{0.0f, -0.5f, {0, -1}, false},
                  {0.5f, -0.5f, {0, -1}, true},
                  {0.5f, -0.5f, {1, 0}, false},
                  {0.5f, 0.5f, {1, 0}, true},
                  {0.5f, 0.5f, {0, 1}, false},
                  {0.0f, 0.5f, {0, 1}, true}},
                 segments);
}

// A half circle of `radius` around (0, centreY), from angle `from` to `to`
// (radians, 0 = outward, +pi/2 = up).
void AddArc(std::vector<ProfilePoint>& profile, float radius, float centreY, float from, float to, int32_t steps) {
    for (int32_t k = 0; k <= steps; ++k) {
        const float a = from + (to - from) * static_cast<float>(k) / static_cast<float>(steps);
        const glm::vec2 n(std::cos(a), std::sin(a));
        profile.push_back({radius * n.x, centreY + radius * n.y, n, !profile.empty()});
    }
}

MeshData BuildSphere(int32_t segments) {
    std::vector<ProfilePoint> profile;
    AddArc(profile, 0.5f, 0.0f, -glm::half_pi<float>(), glm::half_pi<float>(), std::max(segments / 2, 2));
    return Lathe(profile, segments);
}

// A capsule 1 m across and `height` metres tall (height >= 1).
MeshData BuildCapsule(float height, int32_t segments) {
    const float straight = std::max(height - 1.0f, 0.0f) * 0.5f;
    const int32_t steps = std::max(segments / 4, 2);
    std::vector<ProfilePoint> profile;
    AddArc(profile, 0.5f, -straight, -glm::half_pi<float>(), 0.0f, steps);
    AddArc(profile, 0.5f, straight, 0.0f, glm::half_pi<float>(), steps);
    return Lathe(profile, segments);
}

MeshData BuildCone(int32_t segments) {
    const glm::vec2 slant = glm::normalize(glm::vec2(1.0f, 0.5f));  // base radius 0.5, height 1
    return Lathe({{0.0f, -0.5f, {0, -1}, false},
                  {0.5f, -0.5f, {0, -1}, true},
                  {0.5f, -0.5f, slant, false},
                  {0.0f, 0.5f, slant, true}},
                 segments);
}

// A flat band 1 m across, facing up: the lathe of one segment from the rim in to the hole.
MeshData BuildRing(int32_t segments) {
    return Lathe({{0.5f, 0.0f, {0, 1}, false}, {0.5f * kRingHoleShare, 0.0f, {0, 1}, true}}, segments);
}

MeshData BuildPlane(int32_t segments) {
    MeshData mesh;
    const auto n = static_cast<uint32_t>(segments);
    for (uint32_t x = 0; x <= n; ++x)
        for (uint32_t z = 0; z <= n; ++z) {
            const glm::vec2 t(static_cast<float>(x) / static_cast<float>(n), static_cast<float>(z) / static_cast<float>(n));
            mesh.vertices.push_back({{t.x - 0.5f, 0.0f, t.y - 0.5f}, {0.0f, 1.0f, 0.0f}, t});
        }
    for (uint32_t x = 0; x < n; ++x)
        for (uint32_t z = 0; z < n; ++z) {
            const uint32_t a = x * (n + 1) + z, b = a + 1, c = b + n + 1, d = a + n + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
        }
    return mesh;
}

void ComputeBounds(MeshData& mesh) {
    if (mesh.vertices.empty()) return;
    mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
    for (const MeshVertex& v : mesh.vertices) {
        mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
        mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
    }
}

}  // namespace

int32_t SegmentsForScreenSize(Primitive primitive, int32_t requested, float pixels) {
    const int32_t full = SegmentsFor(primitive, requested);
    switch (primitive) {
        case Primitive::Box:
        case Primitive::Plane:
        case Primitive::Ring: return full;
        case Primitive::RoundedBox:
            // One segment reads as a bevel until the rounding is several pixels wide.
            if (pixels < 0.75f) return 0;
            return std::min(full, pixels > 10.0f ? 3 : pixels > 4.0f ? 2 : 1);
        default: break;
    }
    // Keep each segment of the outline within about 10 pixels (smooth shading
    // hides the facets inside it), halving from the full count.
    const float needed = glm::pi<float>() * pixels / 10.0f;
    int32_t segments = full;
    while (segments / 2 >= 5 && static_cast<float>(segments / 2) >= needed) segments /= 2;
    return segments;
}

PrimitiveShape ShapeFor(Primitive primitive, glm::vec3 size, float cornerRadius, int32_t segments) {
    size = glm::max(Quantise(glm::abs(size)), glm::vec3(kQuantum));
    PrimitiveShape shape;
    shape.key.primitive = primitive;
    shape.key.segments = SegmentsFor(primitive, segments);
    if (primitive == Primitive::RoundedBox) {
        const float limit = 0.5f * std::min({size.x, size.y, size.z});
        shape.key.radius = Quantise(std::clamp(cornerRadius, kQuantum, limit));
        shape.key.shape = size;
        return shape;
    }
    if (primitive == Primitive::Capsule) {
        // The capsule is as wide as size.x; a capsule shorter than wide is a sphere.
        shape.key.shape = {1.0f, std::max(Quantise(size.y / size.x), 1.0f), 1.0f};
        shape.scale = {size.x, size.x, size.z};
        return shape;
    }
    shape.scale = size;
    return shape;
}

MeshData BuildPrimitive(const PrimitiveKey& key) {
    const int32_t segments = std::max(key.segments, 1);
    MeshData mesh;
    switch (key.primitive) {
        case Primitive::Box: mesh = BuildBox(); break;
        case Primitive::RoundedBox: mesh = BuildRoundedBox(key.shape, key.radius, segments); break;
        case Primitive::Cylinder: mesh = BuildCylinder(std::max(segments, 3)); break;
        case Primitive::Sphere: mesh = BuildSphere(std::max(segments, 4)); break;
        case Primitive::Capsule: mesh = BuildCapsule(key.shape.y, std::max(segments, 4)); break;
        case Primitive::Plane: mesh = BuildPlane(segments); break;
        case Primitive::Cone: mesh = BuildCone(std::max(segments, 3)); break;
        case Primitive::Ring: mesh = BuildRing(std::max(segments, 3)); break;
    }
    ComputeBounds(mesh);
    return mesh;
}

}  // namespace engine
