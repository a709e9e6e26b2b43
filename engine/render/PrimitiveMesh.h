#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Enum.h"

namespace engine {

/// The procedural shapes a MeshRenderer can show. Every shape is centred on
/// its object (plus the renderer's `center`) and spans `size` metres. A Ring
/// is a flat band facing up, like a Plane spanning x and z; its hole is
/// kRingHoleShare of its width.
enum class Primitive { Box, RoundedBox, Cylinder, Sphere, Capsule, Plane, Cone, Ring };

/// A Ring's inner diameter as a share of its outer one: every ring is one mesh, scaled. [Limit: 0 .. 1]
inline constexpr float kRingHoleShare = 0.8f;

template <>
struct EnumNames<Primitive> {
    static constexpr std::pair<Primitive, std::string_view> kMembers[] = {
        {Primitive::Box, "Box"},           {Primitive::RoundedBox, "RoundedBox"}, {Primitive::Cylinder, "Cylinder"},
        {Primitive::Sphere, "Sphere"},     {Primitive::Capsule, "Capsule"},       {Primitive::Plane, "Plane"},
        {Primitive::Cone, "Cone"},         {Primitive::Ring, "Ring"},
    };
};

/// What makes two primitive meshes different. Shapes that scale without
/// distortion (box, cylinder, sphere, plane, cone, ring) are unit meshes and leave
/// their size to the object matrix; rounded boxes and capsules keep their
/// rounding round, so their proportions are part of the key.
struct PrimitiveKey {
    Primitive primitive = Primitive::Box;
    glm::vec3 shape{1.0f};  ///< baked size: a rounded box's size [m]; a capsule's (1, height/diameter, 1)
    float radius = 0.0f;    ///< a rounded box's corner radius [m]; 0 for others
    int32_t segments = 0;   ///< tessellation actually used [Limit: >= 1]

    bool operator==(const PrimitiveKey&) const = default;
};

/// A primitive's mesh key and the scale its object matrix must add.
struct PrimitiveShape {
    PrimitiveKey key;
    glm::vec3 scale{1.0f};  ///< applied before the object's own transform
};

/// Picks the mesh and extra scale for a shape of `size` metres. `cornerRadius`
/// [m] is used by RoundedBox only; `segments` 0 picks a default per shape
/// (a Plane's default is 1: one quad). Sizes are quantised to 1 mm so that
/// nearly equal shapes share a mesh.
PrimitiveShape ShapeFor(Primitive primitive, glm::vec3 size, float cornerRadius, int32_t segments);

/// Tessellation for a shape covering about `pixels` on screen: round shapes
/// far away or tiny get fewer segments, halving per level down to a floor that
/// still reads as round; boxes, planes and rings keep theirs (a water plane's segments
/// carry its waves; rings are many and alike, so one mesh serves them all). For a RoundedBox `pixels` is its corner radius on screen,
/// which is what the rounding's segments have to follow (a long counter with
/// small rounded edges is large but its edges are not); 0 then means the
/// rounding is under a pixel and a plain box looks the same. `requested` 0
/// means the default.
int32_t SegmentsForScreenSize(Primitive primitive, int32_t requested, float pixels);

/// One vertex of a primitive mesh.
struct MeshVertex {
    glm::vec3 position{0.0f};  ///< [m], before the object matrix
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

/// A triangle mesh. Triangles are wound so that cross(b - a, c - a) points out
/// of the shape (in the engine's left-handed space that is clockwise on screen).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

/// Builds the mesh for `key`.
MeshData BuildPrimitive(const PrimitiveKey& key);

}  // namespace engine
