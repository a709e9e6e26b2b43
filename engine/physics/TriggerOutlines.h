#pragma once

#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Scene;

/// Top-view outlines of every active, enabled trigger volume of `scene`, each a convex
/// polygon with corners as world (x, z): a box's four corners, a sphere's or capsule's
/// circle as 16 points. For drawing the volumes over the navigation mesh.
std::vector<std::vector<glm::vec2>> TriggerOutlines(const Scene& scene);

}  // namespace engine
