#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

/// Walkable ground: a box in the object's space whose upward faces are floor.
/// An object may carry several. The scene's NavWorld builds its mesh from every
/// active floor and blocker; switching one on or off, moving or resizing it
/// rebuilds the tiles it covers.
class NavFloor : public Component {
public:
    static constexpr std::string_view kTypeName = "NavFloor";
    /// Registers `size` and `center`.
    static void RegisterFields(Fields<NavFloor>& f);

    glm::vec3 size{1.0f, 0.1f, 1.0f};    ///< Box edges in object space, units. [Limit: > 0 each]
    glm::vec3 center{0.0f, -0.05f, 0.0f};  ///< Box centre in object space, units.

    /// Adds the floor to the scene's NavWorld (made on first use); its tiles are rebuilt.
    void OnEnable() override;
    /// Takes the floor out; its tiles are rebuilt.
    void OnDisable() override;
};

}  // namespace engine
