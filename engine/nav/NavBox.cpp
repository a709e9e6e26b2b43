/*
 * Turns a placed box into the shapes a mesh build works with: bounds, a top-view outline and a
 * triangle list. All of them start from Corners, whose bit-coded order the face table relies on,
 * so the two must change together.
 */
#include "engine/nav/NavBox.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine {
namespace {

// Corner indices of the six faces, each as two triangles.
constexpr int kFaceCorners[6][4] = {
    {0, 2, 6, 4}, {1, 5, 7, 3},  // -x, +x
    {0, 4, 5, 1}, {2, 3, 7, 6},  // -y, +y
    {0, 1, 3, 2}, {4, 6, 7, 5},  // -z, +z
};

// Twice the signed area of triangle o, a, b: positive for a counter-clockwise turn, zero when the
// three are in line.
float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

std::array<glm::vec3, 8> NavBox::Corners() const {
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Index 5 is binary 101, so it picks +x, -y and +z; an edge of 2 puts the corner 1 unit
        // from the centre along that axis.
        const glm::vec3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        corners[i] = glm::vec3(toWorld * glm::vec4(center + sign * size, 1.0f));
    }
    return corners;
}

void NavBox::Bounds(glm::vec3& min, glm::vec3& max) const {
    const auto corners = Corners();
    min = max = corners[0];
    for (const glm::vec3& c : corners) {
        min = glm::min(min, c);
        max = glm::max(max, c);
    }
}

bool NavBox::IsUsable() const {
    // A negated test, so that a NaN edge, which fails the comparison, is turned down too.
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) return false;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(toWorld[c][r])) return false;
    return true;
}

std::vector<glm::vec2> TopOutline(const NavBox& box) {
    // Monotone chain over the corners seen from above.
    std::vector<glm::vec2> points;
    for (const glm::vec3& c : box.Corners()) points.emplace_back(c.x, c.z);
    std::sort(points.begin(), points.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<glm::vec2> hull(2 * points.size());
    size_t k = 0;
    // Lower chain, by rising x. Popping on zero also drops repeated points, so an upright box's
    // eight corners leave four.
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    // Upper chain, back again; `lower` keeps it from popping points of the lower chain.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    // The way back ends on the starting point, so that repeat is cut off.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// A point on an edge counts as inside, since its cross product is 0.
bool InsideOutline(const std::vector<glm::vec2>& outline, glm::vec2 p) {
    if (outline.size() < 3) return false;
    for (size_t i = 0; i < outline.size(); ++i)
        if (Cross(outline[i], outline[(i + 1) % outline.size()], p) < 0.0f) return false;
    return true;
}

void BoxTriangles(const NavBox& box, float maxSlopeDegrees, std::vector<float>& verts,
                  std::vector<unsigned char>& upward) {
    const auto corners = box.Corners();
    const glm::vec3 middle = (corners[0] + corners[7]) * 0.5f;
    // A limit of 45 degrees gives about 0.707, the least y a unit normal may have to count as up.
    const float minUp = std::cos(glm::radians(maxSlopeDegrees));
    for (const auto& face : kFaceCorners) {
        const glm::vec3 a = corners[face[0]], b = corners[face[1]], c = corners[face[2]], d = corners[face[3]];
        glm::vec3 normal = glm::cross(b - a, c - a);
        // Mirroring scales flip the winding; the outward side is away from the middle.
        if (glm::dot(normal, (a + c) * 0.5f - middle) < 0.0f) normal = -normal;
        const float length = glm::length(normal);
        // The length test keeps a face squashed to no area from dividing by zero; it is not
        // upward.
        const bool up = length > 0.0f && normal.y / length >= minUp;
        for (const glm::vec3& v : {a, b, c, a, c, d}) verts.insert(verts.end(), {v.x, v.y, v.z});
        upward.push_back(up);
        upward.push_back(up);
    }
}

}  // namespace engine
