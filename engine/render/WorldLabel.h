#pragma once

#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

/// Text floating in the world and always facing the camera: prices over
/// unlock pads ("$1.5K"), progress over beds ("37%"), counts ("2/4").
/// Centred on its object's position plus `offset`; UTF-8, '\n' breaks lines.
class WorldLabel : public Component {
public:
    static constexpr std::string_view kTypeName = "WorldLabel";
    static void RegisterFields(Fields<WorldLabel>& f);

    std::string text;                          ///< what it says; change at run time freely
    Color color{1.0f, 1.0f, 1.0f, 1.0f};       ///< fill
    Color outlineColor{0.12f, 0.16f, 0.26f, 0.9f};  ///< rim around every glyph; alpha 0 for none
    float outlineWidth = 0.12f;                ///< rim thickness as a share of the letter height [Limit: 0 .. 0.25]
    float height = 0.5f;                       ///< letter size (font em) [m] [Limit: > 0]
    glm::vec3 offset{0.0f};                    ///< from the object's position, world space [m]
    bool onTop = false;                        ///< drawn over everything instead of hidden behind walls

    /// Run time, set by a screen layout pass each frame: moved by this (world) and
    /// faded by this (0..1) so it covers no other label, the player or a panel.
    glm::vec3 layoutShift{0.0f};
    float layoutAlpha = 1.0f;

    /// The label's size in em, estimated from its text without the font (bold
    /// capitals and digits, a little wide), for layouts that run without a renderer.
    glm::vec2 EstimatedSizeEm() const;

    void SetText(std::string value) { text = std::move(value); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
