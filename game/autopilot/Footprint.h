#pragma once

#include <glm/vec2.hpp>

namespace engine {
class SceneObject;
}

namespace game::autopilot {

/// A trigger volume's outline on the floor (a turned rectangle or a circle), for
/// quick distance tests while planning a walk around it.
struct Footprint {
    glm::vec2 center{0.0f};   ///< world (x, z)
    glm::vec2 axis{1.0f, 0.0f};  ///< the box's local +X on the floor, unit
    glm::vec2 half{0.0f};     ///< box half extents along its axes; zero for a circle [m]
    float radius = 0.0f;      ///< circle radius; zero for a box [m]

    /// The outline of the volume on `volume`.
    static Footprint Of(const engine::SceneObject& volume);
    /// Distance from world (x, z) `p` to the outline; 0 inside. [m]
    float Distance(glm::vec2 p) const;
};

}  // namespace game::autopilot
