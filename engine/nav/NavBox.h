#pragma once

// Private to engine/nav: a placed authoring box and the geometry the mesh build
// needs from it.

#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// A box of a floor or blocker as placed in the world when last seen.
struct NavBox {
    glm::mat4 toWorld{1.0f};  ///< The object's placement.
    glm::vec3 center{0.0f};   ///< Box centre in object space, units.
    glm::vec3 size{1.0f};     ///< Box edges in object space, units.
    bool blocks = false;      ///< A blocker (true) or a floor (false).

    bool operator==(const NavBox&) const = default;

    /// The eight corners (world), bit 0 of the index picking +x, bit 1 +y, bit 2 +z.
    std::array<glm::vec3, 8> Corners() const;
    /// World bounds into `min` and `max`.
    void Bounds(glm::vec3& min, glm::vec3& max) const;
    /// True when no edge is zero or negative and the placement is finite.
    bool IsUsable() const;
};

/// The top-view outline (x, z) of `box`, counter-clockwise, convex.
std::vector<glm::vec2> TopOutline(const NavBox& box);
/// True when `p` lies inside the convex, counter-clockwise `outline`.
bool InsideOutline(const std::vector<glm::vec2>& outline, glm::vec2 p);
/// The box's twelve triangles (world) as 36 corners, three per triangle, with
/// `upward[i]` set for the triangles facing up no steeper than `maxSlopeDegrees`.
void BoxTriangles(const NavBox& box, float maxSlopeDegrees, std::vector<float>& verts,
                  std::vector<unsigned char>& upward);

}  // namespace engine
