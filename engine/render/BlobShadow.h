#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

/// A soft round shadow on the ground under its object (characters, desks):
/// a blurred ellipse lying flat, turned with the object's yaw.
class BlobShadow : public Component {
public:
    static constexpr std::string_view kTypeName = "BlobShadow";
    static void RegisterFields(Fields<BlobShadow>& f);

    glm::vec2 size{0.9f, 0.9f};       ///< diameters along the object's x and z [m]
    float opacity = 0.32f;            ///< darkness at the centre [Limit: 0 .. 1]
    float softness = 0.7f;            ///< share of the radius that fades out [Limit: 0.05 .. 1]
    glm::vec3 offset{0.0f, 0.015f, 0.0f};  ///< from the object's position, world space [m]; lift keeps it above the floor

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
