#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

/// Something nobody walks through or onto (a wall, a desk, a bed): a box in the
/// object's space. It cuts the floor below its whole height, tops included, and
/// walkers keep the mesh's agent radius from it. Rotations other than a yaw
/// block the box's whole top-view outline.
class NavBlocker : public Component {
public:
    static constexpr std::string_view kTypeName = "NavBlocker";
    /// Registers `size` and `center`.
    static void RegisterFields(Fields<NavBlocker>& f);

    glm::vec3 size{1.0f, 1.0f, 1.0f};    ///< Box edges in object space, units. [Limit: > 0 each]
    glm::vec3 center{0.0f, 0.5f, 0.0f};  ///< Box centre in object space, units.

    /// Adds the blocker to the scene's NavWorld (made on first use); its tiles are rebuilt.
    void OnEnable() override;
    /// Takes the blocker out; its tiles are rebuilt.
    void OnDisable() override;
};

}  // namespace engine
