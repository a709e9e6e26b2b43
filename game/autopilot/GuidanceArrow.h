#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/autopilot/Goal.h"
#include "game/autopilot/Planner.h"

namespace engine {
class Label;
class SceneObject;
}  // namespace engine

namespace game {

class EdgePointer;

/// Shows a new player the next sensible thing to do: an arrow at the player's
/// feet turned towards the goal the autopilot's planner would pick, and the
/// planner's reason on the HUD ("Lobby full: serve the restaurant"). The arrow
/// hides while the player is at the goal, and when there is none to walk to.
/// A goal off screen gets a pointer at the screen's edge; the stations' floor
/// rings come with the guidance (added at start when the scene has none).
class GuidanceArrow final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "GuidanceArrow";
    /// Scene fields: arrow (required), hint, hintText.
    static void RegisterFields(engine::Fields<GuidanceArrow>& f);

    /// Game seconds between two looks at what to do next.
    static constexpr double kReplanSeconds = 0.5;
    /// The arrow hides this close to the goal, its volume's edge counted. [m]
    static constexpr float kNearGoal = 0.6f;
    /// Save key set once the player has stood on a pad while the first-pad hint showed.
    static constexpr std::string_view kFirstPadHintSeenKey = "GuideFirstPadHintSeen";

    engine::Ref<engine::SceneObject> arrow;   ///< turned towards the goal; its forward axis points the way
    engine::Ref<engine::SceneObject> hint;    ///< shown while the planner has a reason to give
    engine::Ref<engine::Label> hintText;      ///< the reason

    void OnStart() override;
    void OnFrame() override;

    /// The goal the arrow points to.
    const autopilot::Goal& Current() const { return goal_; }

private:
    autopilot::Planner planner_;
    autopilot::Goal goal_;
    double nextPlanAt_ = 0.0;
    bool firstPadHintShown_ = false;
    engine::Ref<EdgePointer> edgePointer_;
};

}  // namespace game
