#pragma once

#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Scene;

/// A ray in world space.
struct Ray {
    glm::vec3 origin{0.0f};     ///< [m]
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
};

/// A perspective camera looking along its object's forward (+Z) axis. The
/// aspect always follows the drawable, so a portrait window sees a narrower,
/// taller view rather than a stretched one. The main camera is the first
/// active camera tagged "MainCamera", else the first active camera.
class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";
    static void RegisterFields(Fields<Camera>& f);

    float fieldOfView = 40.0f;              ///< vertical field of view [degrees] [Limit: 1 .. 170]
    float minHorizontalFieldOfView = 0.0f;  ///< widens the vertical view on narrow screens so at least this much shows across [degrees]; 0 off
    float nearClip = 0.3f;                  ///< [m] [Limit: > 0]
    float farClip = 300.0f;                 ///< [m] [Limit: > nearClip]
    Color clearColor{0.55f, 0.78f, 0.93f, 1.0f};  ///< background
    float vignette = 0.0f;                  ///< darkening towards the screen corners [Limit: 0 .. 1]

    /// The vertical field of view used at `aspect` (width / height) [degrees].
    float VerticalFieldOfView(float aspect) const;
    /// World to view space (left-handed: +Z ahead).
    glm::mat4 ViewMatrix() const;
    /// View to clip space for a viewport of `aspect` (width / height).
    glm::mat4 ProjectionMatrix(float aspect) const;
    /// Where a world point lands on a screen of `screenSize` pixels: x, y from the
    /// top-left corner (+y down), z the distance ahead of the camera [m] (negative: behind).
    glm::vec3 WorldToScreen(glm::vec3 world, glm::vec2 screenSize) const;
    /// The ray through screen point `screen` (pixels from the top-left) on a screen of `screenSize`.
    Ray ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const;

    /// The scene's main camera, or nullptr.
    static Camera* Main(Scene& scene);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
