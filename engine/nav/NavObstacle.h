#pragma once

#include <string_view>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Fields.h"

namespace engine {

/// The outline a NavObstacle cuts out of the mesh.
enum class NavObstacleShape { Cylinder, Box };

template <>
struct EnumNames<NavObstacleShape> {
    static constexpr std::pair<NavObstacleShape, std::string_view> kMembers[] = {
        {NavObstacleShape::Cylinder, "Cylinder"},
        {NavObstacleShape::Box, "Box"},
    };
};

/// A run-time hole in the mesh while the component is enabled and its object
/// active: agents plan their way around it. Typical use: a visitor standing at a
/// station switches its NavAgent off and this on, and back when it walks on
/// (never both on: the agent would stand in its own hole).
/// The hole follows the object when it moves more than a few centimetres; carving
/// is incremental, so it takes effect within a frame or a few.
class NavObstacle : public Component {
public:
    static constexpr std::string_view kTypeName = "NavObstacle";
    /// Registers `shape`, `radius`, `height`, `size` and `center`.
    static void RegisterFields(Fields<NavObstacle>& f);

    NavObstacleShape shape = NavObstacleShape::Cylinder;  ///< Cylinder (radius, height) or box (size).
    float radius = 0.3f;                   ///< Cylinder radius, units; walkers keep their own radius more. [Limit: > 0]
    float height = 1.8f;                   ///< Cylinder height, units. [Limit: > 0]
    glm::vec3 size{0.6f, 1.8f, 0.6f};      ///< Box edges in object space (turns with the object's yaw), units.
    glm::vec3 center{0.0f, 0.9f, 0.0f};    ///< Shape centre in object space, units.

    /// True once the hole is cut into the mesh (a frame or a few after enabling).
    bool IsCarved() const;

    /// Asks the scene's NavWorld (made on first use) to carve the hole.
    void OnEnable() override;
    /// Asks for the hole to be closed again.
    void OnDisable() override;
};

}  // namespace engine
