#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Layout.h"

namespace engine {
class Camera;
class SceneObject;
class WorldLabel;
}  // namespace engine

namespace game {

class Block;

/// Lays the world labels out on the screen every frame, so that no price, progress,
/// count or title covers another, a request bubble, the player or a head-up panel.
/// Labels of the player's own area come first, then progress and counts, then
/// prices, then area titles; a label that finds no free spot near its own fades out
/// (see engine::LabelLayout). Runs only while the window has told the scene its size.
class LabelLayouter final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "LabelLayouter";
    /// Scene fields: none.
    static void RegisterFields(engine::Fields<LabelLayouter>& f);

    /// How fast a label fades in or out, share of the way per game second.
    static constexpr float kFadeRate = 8.0f;
    /// Head-up panels larger than this share of the screen (full-screen panels) are not kept clear.
    static constexpr float kLargestPanelShare = 0.25f;

    /// The kinds of labels, in the order they keep their places.
    enum class Kind { Progress = 0, Price = 1, Title = 2 };

    /// One label as laid out in the last frame.
    struct Placed {
        engine::WorldLabel* label = nullptr;
        engine::UiRect rect;  ///< where it is drawn after its shift, window pixels
        bool shown = true;
    };

    void OnLateStep() override;

    /// The labels of the last layout, with where they ended up.
    const std::vector<Placed>& LastLayout() const { return placed_; }
    /// The rects the last layout kept clear: the player and the head-up panels.
    const std::vector<engine::UiRect>& LastKeptClear() const { return keepClear_; }
    /// The request bubbles and badges the last layout kept clear of.
    const std::vector<engine::UiRect>& LastPictures() const { return pictures_; }

    /// What kind of label `label` is, from where it sits in the scene.
    static Kind KindOf(const engine::WorldLabel& label);
    /// Where `label` is drawn on a screen of `screen` pixels seen by `camera`; false when behind the camera.
    static bool ScreenRectOf(const engine::WorldLabel& label, const engine::Camera& camera, glm::vec2 screen,
                             engine::UiRect* out, float* pixelsPerMetre = nullptr);

private:
    void GatherKeepClear(const engine::Camera& camera, glm::vec2 screen);
    void GatherPictures(const engine::Camera& camera, glm::vec2 screen);

    std::vector<const Block*> areas_;  // the areas, found once: they are authored and never made or destroyed
    bool areasFound_ = false;
    std::vector<Placed> placed_;
    std::vector<engine::UiRect> keepClear_;
    std::vector<engine::UiRect> pictures_;
};

}  // namespace game
