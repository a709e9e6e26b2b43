#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

/// The sun of a scene: one direction, a colour, and a sky/ground ambient that
/// keeps shaded sides soft and bright. The first active one lights the scene.
class DirectionalLight : public Component {
public:
    static constexpr std::string_view kTypeName = "DirectionalLight";
    static void RegisterFields(Fields<DirectionalLight>& f);

    glm::vec3 direction{-0.35f, -1.0f, 0.45f};    ///< where the light travels, world space (normalised when used)
    Color color{1.0f, 0.96f, 0.9f, 1.0f};          ///< light colour
    float intensity = 0.62f;                       ///< [Limit: >= 0]
    Color ambient{0.50f, 0.55f, 0.64f, 1.0f};      ///< ambient from above (sky)
    Color groundAmbient{0.40f, 0.36f, 0.34f, 1.0f};  ///< ambient from below (bounce off the floor)

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
