#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Panel;
class SceneObject;
}  // namespace engine

namespace game {

/// Where an edge-of-screen pointer goes.
struct EdgePlacement {
    bool shown = false;    ///< false while the target is on screen
    glm::vec2 at{0.0f};    ///< the pointer's centre, window pixels from the top-left
    float angle = 0.0f;    ///< the way it points, degrees clockwise from screen right
};

/// A pointer at the edge of the screen turned towards a target off screen, for
/// the guidance arrow's goal: hidden while the target is in view. Lives on a
/// full-window layer of a screen, which it builds itself (`Make`).
class EdgePointer final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "EdgePointer";
    /// The dart's texture, drawn pointing right.
    static constexpr std::string_view kTexture = "textures/ui/edge_arrow.png";
    /// The dart's side, reference pixels.
    static constexpr float kSize = 120.0f;
    /// The dart's centre stays this far inside the window's edges, reference pixels.
    static constexpr float kMargin = 84.0f;

    /// Where the pointer goes for a target seen at `screen` (x, y in window pixels
    /// from the top-left, z the distance ahead of the camera, negative behind, as
    /// `engine::Camera::WorldToScreen` gives it) on a window of `window` pixels,
    /// its centre kept `margin` pixels inside the edges. [Limit: window > 0, margin >= 0]
    static EdgePlacement Place(glm::vec3 screen, glm::vec2 window, float margin);

    /// Builds a hidden pointer as the last layer of the screen on `screenObject`; null when it holds no Screen.
    static EdgePointer* Make(engine::SceneObject& screenObject);

    /// Points at world point `target` while it is off screen, else hides; null hides.
    void PointAt(const glm::vec3* target);

    engine::Ref<engine::Panel> layer;  ///< the full-window layer, drawn empty; its rect gives the window's size
    engine::Ref<engine::Image> dart;   ///< the pointer itself
};

}  // namespace game
