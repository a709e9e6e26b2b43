/*
 * Checks the generated meshes of the primitive shapes on the CPU, with no GL context: extents,
 * winding, normals, texture coordinates and the sharing of meshes. ShapeFor turns a primitive, a
 * size, a corner radius and a segment count into a key and a scale; BuildPrimitive makes the mesh
 * from the key alone, and the scale brings it to the requested size. Requests with equal keys can
 * thus use one mesh, which is why several tests compare keys and build nothing.
 * SegmentsForScreenSize picks the segment count from a size on screen, and the last test pins down
 * its steps.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/PrimitiveMesh.h"

namespace {

using engine::MeshData;
using engine::Primitive;
using engine::ShapeFor;

// One request to ShapeFor; the segment count is not part of it, because the tests over this table
// pass 0.
struct ShapeCase {
    Primitive primitive;
    glm::vec3 size;
    float cornerRadius;
};

// Two rows are limits on purpose. The unit rounded box with radius 0.5 has no flat part left, and
// the capsule of width 1.0 and height 0.5 is asked to be shorter than it is wide.
const ShapeCase kShapes[] = {
    {Primitive::Box, {1.0f, 2.0f, 3.0f}, 0.0f},          {Primitive::RoundedBox, {2.4f, 1.0f, 0.9f}, 0.14f},
    {Primitive::RoundedBox, {1.0f, 1.0f, 1.0f}, 0.5f},   {Primitive::Cylinder, {0.6f, 0.6f, 0.6f}, 0.0f},
    {Primitive::Sphere, {0.5f, 0.5f, 0.5f}, 0.0f},       {Primitive::Capsule, {0.6f, 1.8f, 0.6f}, 0.0f},
    {Primitive::Capsule, {1.0f, 0.5f, 1.0f}, 0.0f},      {Primitive::Plane, {4.0f, 1.0f, 3.0f}, 0.0f},
    {Primitive::Cone, {0.5f, 0.8f, 0.5f}, 0.0f},         {Primitive::Ring, {1.6f, 1.0f, 1.6f}, 0.0f},
};

// These shapes have no thickness, so their size.y is ignored and their outside is up instead of
// away from the centre.
bool Flat(Primitive p) { return p == Primitive::Plane || p == Primitive::Ring; }

// Only the pointer is passed on, so the name's characters must end in a null for the trace to
// print them.
const char* Name(Primitive p) { return engine::EnumName(p).data(); }

// Drops the scale, so the result has the key's own proportions and not always the requested size.
// Tests that need the real size must keep the ShapeFor result, as the one below does.
MeshData Build(const ShapeCase& c) { return engine::BuildPrimitive(ShapeFor(c.primitive, c.size, c.cornerRadius, 0).key); }

TEST(PrimitiveMesh, EveryShapeSpansItsSizeOnceScaled) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(Name(c.primitive));
        const auto shape = ShapeFor(c.primitive, c.size, c.cornerRadius, 0);
        const MeshData mesh = engine::BuildPrimitive(shape.key);
        // The mesh alone need not have the requested size; only its bounds times the scale must.
        const glm::vec3 extent = (mesh.boundsMax - mesh.boundsMin) * shape.scale;
        glm::vec3 expected = c.size;
        if (Flat(c.primitive)) expected.y = 0.0f;
        // The 1.0 by 0.5 capsule is expected to be 1.0 tall, while the 0.6 by 1.8 one keeps its
        // 1.8.
        if (c.primitive == Primitive::Capsule) expected.y = std::max(c.size.y, c.size.x);  // never shorter than wide
        EXPECT_NEAR(extent.x, expected.x, 2e-3f);
        EXPECT_NEAR(extent.y, expected.y, 2e-3f);
        EXPECT_NEAR(extent.z, expected.z, 2e-3f);
        // The sum of the two bounds is twice the centre, so it is zero for a mesh that lies evenly
        // around its origin.
        EXPECT_NEAR(glm::length(mesh.boundsMax + mesh.boundsMin), 0.0f, 1e-4f) << "centred on its object";
    }
}

// The renderer culls back faces with clockwise-on-screen fronts, which in the
// engine's left-handed space means cross(b - a, c - a) points out of the shape.
TEST(PrimitiveMesh, TrianglesFaceOutwardAndAgreeWithTheirNormals) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(Name(c.primitive));
        const MeshData mesh = Build(c);
        // Without this an empty mesh would pass, since the loop would run zero times and leave
        // both counts at 0.
        ASSERT_FALSE(mesh.indices.empty());
        // Whole triangles only; this also keeps t + 2 inside the index list.
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        int inward = 0, againstNormals = 0;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            // The checked at() throws on an index beyond the vertices, so a bad index fails the
            // test.
            const auto& a = mesh.vertices.at(mesh.indices[t]);
            const auto& b = mesh.vertices.at(mesh.indices[t + 1]);
            const auto& d = mesh.vertices.at(mesh.indices[t + 2]);
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            // A triangle without area, such as one collapsed at a pole, has no direction. Its dot
            // products would be about zero and count as wrong.
            if (glm::length(face) < 1e-9f) continue;
            const glm::vec3 centre = (a.position + b.position + d.position) / 3.0f;
            // Every shape is convex and centred, so outward means away from the origin
            // (a plane's or ring's outside is up).
            const glm::vec3 out = Flat(c.primitive) ? glm::vec3(0, 1, 0) : centre;
            if (glm::dot(face, out) <= 0.0f) ++inward;
            // The sum of the corner normals stands for the triangle's smooth direction. A flipped
            // winding or flipped normals make the dot product negative.
            if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) ++againstNormals;
        }
        EXPECT_EQ(inward, 0);
        EXPECT_EQ(againstNormals, 0);
    }
}

TEST(PrimitiveMesh, NormalsAreUnitLength) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(Name(c.primitive));
        // The loop binds to a member of the temporary mesh, which keeps the whole temporary alive
        // until the loop ends.
        for (const auto& v : Build(c).vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
}

TEST(PrimitiveMesh, RoundedBoxCornersAreCutByTheirRadius) {
    const glm::vec3 size{2.0f, 1.0f, 1.0f};
    const float radius = 0.25f;
    const MeshData mesh = engine::BuildPrimitive(ShapeFor(Primitive::RoundedBox, size, radius, 0).key);
    // Half the size less the radius gives (0.75, 0.25, 0.25). The vertices are checked without the
    // scale, so the rounded box's mesh must already have its real size.
    const glm::vec3 inner = size * 0.5f - glm::vec3(radius);
    float farthest = 0.0f;
    for (const auto& v : mesh.vertices) {
        // Every vertex lies on the sphere-swept inner box: radius away from its nearest inner point.
        const glm::vec3 nearest = glm::clamp(v.position, -inner, inner);
        ASSERT_NEAR(glm::length(v.position - nearest), radius, 1e-4f);
        farthest = std::max(farthest, glm::length(v.position));
    }
    // The inner corner is about 0.829 from the centre, so a rounded corner reaches at most 1.079.
    // The sharp corner of the box would be at about 1.225, above the limit in the next check.
    EXPECT_LE(farthest, glm::length(inner) + radius + 1e-4f);
    EXPECT_LT(farthest, glm::length(size * 0.5f) - 0.05f) << "a sharp corner would reach the box's own corner";
}

TEST(PrimitiveMesh, ScalableShapesShareOneMeshWhateverTheirSize) {
    for (const Primitive p :
         {Primitive::Box, Primitive::Cylinder, Primitive::Sphere, Primitive::Plane, Primitive::Cone, Primitive::Ring}) {
        SCOPED_TRACE(Name(p));
        // Sizes and radii differ widely here, yet the key must not: for these shapes the size
        // belongs in the scale alone. Otherwise each size would need a mesh of its own.
        EXPECT_EQ(ShapeFor(p, {1, 2, 3}, 0.1f, 0).key, ShapeFor(p, {5, 0.5f, 9}, 0.3f, 0).key);
    }
}

TEST(PrimitiveMesh, ARingIsABandBetweenItsHoleAndItsRimOnEveryScreenSize) {
    const MeshData mesh = Build({Primitive::Ring, glm::vec3(1.0f), 0.0f});
    for (const auto& v : mesh.vertices) {
        // Distance from the vertical axis. With a size of 1 the rim is at 0.5 and the hole's edge
        // at kRingHoleShare of that, and no vertex may lie between them.
        const float r = glm::length(glm::vec2(v.position.x, v.position.z));
        ASSERT_TRUE(std::abs(r - 0.5f) < 1e-4f || std::abs(r - 0.5f * engine::kRingHoleShare) < 1e-4f) << r;
        ASSERT_EQ(v.position.y, 0.0f);
    }
    // Rings are many and alike: near or far they keep the one mesh.
    EXPECT_EQ(engine::SegmentsForScreenSize(Primitive::Ring, 0, 3.0f), engine::SegmentsForScreenSize(Primitive::Ring, 0, 900.0f));
}

TEST(PrimitiveMesh, RoundedShapesKeepTheirProportionsInTheKey) {
    // A stretched rounded box would have stretched corners, so neither a new side length nor a new
    // radius may reuse the mesh.
    EXPECT_FALSE(ShapeFor(Primitive::RoundedBox, {1, 1, 1}, 0.1f, 0).key ==
                 ShapeFor(Primitive::RoundedBox, {2, 1, 1}, 0.1f, 0).key);
    EXPECT_FALSE(ShapeFor(Primitive::RoundedBox, {1, 1, 1}, 0.1f, 0).key ==
                 ShapeFor(Primitive::RoundedBox, {1, 1, 1}, 0.2f, 0).key);
    // Height over width is 3.6 against 2.4, so the caps would be distorted by sharing. The pair
    // further down is 3 both times and differs only in scale.
    EXPECT_FALSE(ShapeFor(Primitive::Capsule, {0.5f, 1.8f, 0.5f}, 0, 0).key ==
                 ShapeFor(Primitive::Capsule, {0.5f, 1.2f, 0.5f}, 0, 0).key);
    // Twice the size in every direction is the same capsule, scaled.
    EXPECT_EQ(ShapeFor(Primitive::Capsule, {0.5f, 1.5f, 0.5f}, 0, 0).key,
              ShapeFor(Primitive::Capsule, {1.0f, 3.0f, 1.0f}, 0, 0).key);
}

TEST(PrimitiveMesh, NearlyEqualSizesShareAMesh) {
    // Differences of 0.0002 in size and 0.0001 in radius must vanish in the key, or tiny float
    // noise would give each object its own mesh.
    EXPECT_EQ(ShapeFor(Primitive::RoundedBox, {1.0f, 1.0f, 1.0f}, 0.1f, 0).key,
              ShapeFor(Primitive::RoundedBox, {1.0002f, 0.9998f, 1.0f}, 0.1001f, 0).key);
}

TEST(PrimitiveMesh, CornerRadiusIsLimitedToHalfTheSmallestSide) {
    const auto shape = ShapeFor(Primitive::RoundedBox, {2.0f, 0.4f, 2.0f}, 1.0f, 0);
    // The smallest side is 0.4, so the requested radius of 1.0 comes down to 0.2.
    EXPECT_FLOAT_EQ(shape.key.radius, 0.2f);
    const MeshData mesh = engine::BuildPrimitive(shape.key);
    // At that limit the upper and lower rounding meet, 0.2 + 0.2, and the height stays the
    // requested 0.4.
    EXPECT_NEAR(mesh.boundsMax.y - mesh.boundsMin.y, 0.4f, 1e-4f);
}

TEST(PrimitiveMesh, PlaneSegmentsSubdivideTheSurface) {
    const MeshData one = engine::BuildPrimitive(ShapeFor(Primitive::Plane, glm::vec3(1), 0, 1).key);
    const MeshData many = engine::BuildPrimitive(ShapeFor(Primitive::Plane, glm::vec3(1), 0, 8).key);
    // Each grid cell takes two triangles, six indices: one cell gives 6, and 8 by 8 cells give
    // 384.
    EXPECT_EQ(one.indices.size(), 6u);
    EXPECT_EQ(many.indices.size(), 8u * 8u * 6u);
}

TEST(PrimitiveMesh, BoxFaceTexturesSpanTheWholeFace) {
    const MeshData mesh = engine::BuildPrimitive(ShapeFor(Primitive::RoundedBox, {4, 1, 4}, 0.2f, 0).key);
    // The top face's centre has uv (0.5, 0.5): uvs follow distance, not the vertex grid.
    for (const auto& v : mesh.vertices)
        if (v.normal.y > 0.999f && std::abs(v.position.x - 1.8f) < 1e-4f && std::abs(v.position.z - 1.8f) < 1e-4f) {
            // The flat top ends at 2 - 0.2 = 1.8. By distance across the 4 wide face that is (1.8
            // + 2) / 4 = 0.95, however many vertices the rounding adds beyond it.
            EXPECT_NEAR(v.uv.x, 0.95f, 1e-3f);
            EXPECT_NEAR(v.uv.y, 0.95f, 1e-3f);
        }
}

}  // namespace

namespace {

TEST(PrimitiveMesh, SmallOrDistantRoundShapesGetFewerSegments) {
    using engine::SegmentsForScreenSize;
    for (const Primitive p : {Primitive::Sphere, Primitive::Capsule, Primitive::Cylinder, Primitive::Cone}) {
        SCOPED_TRACE(Name(p));
        // A requested count of 0 leaves the choice to the function; the last argument is the size
        // on screen.
        const int32_t near = SegmentsForScreenSize(p, 0, 400.0f);
        const int32_t mid = SegmentsForScreenSize(p, 0, 25.0f);
        const int32_t tiny = SegmentsForScreenSize(p, 0, 2.0f);
        EXPECT_EQ(near, ShapeFor(p, glm::vec3(1), 0, 0).key.segments) << "close up: the full count";
        EXPECT_LT(mid, near);
        // May be equal, since the middle size could already be at the lowest count.
        EXPECT_LE(tiny, mid);
        EXPECT_GE(tiny, 5) << "still reads as round";
        // A requested count is an upper limit, even close up where the default could be higher.
        EXPECT_LE(SegmentsForScreenSize(p, 8, 400.0f), 8) << "never more than asked for";
    }
    // A rounded box follows its corner radius on screen, not its size.
    EXPECT_EQ(SegmentsForScreenSize(Primitive::RoundedBox, 0, 40.0f), 3);
    // The count drops from 3 to 1 and then to 0 as the radius shrinks from 40 to 2 to 0.3 on
    // screen.
    EXPECT_EQ(SegmentsForScreenSize(Primitive::RoundedBox, 0, 2.0f), 1);
    EXPECT_EQ(SegmentsForScreenSize(Primitive::RoundedBox, 0, 0.3f), 0) << "rounding under a pixel: a plain box";
    // The count asked for is kept even at a size where round shapes are reduced, because the waves
    // need those vertices.
    EXPECT_EQ(SegmentsForScreenSize(Primitive::Plane, 24, 2.0f), 24) << "a water plane keeps its wave grid";
    EXPECT_EQ(SegmentsForScreenSize(Primitive::Box, 0, 2.0f), 1);
}

}  // namespace
