/*
 * Turns the planner's choice into guidance on screen: an arrow at the player's feet, a hint text
 * and a pointer at the window's edge. The goal and hint are renewed at intervals and kept in
 * between, while visibility and direction are worked out every frame from the player's current
 * position. Arrow and edge pointer share one decision, so they are switched on and off together,
 * except that the edge pointer also hides while the target is in view.
 */
#include "game/autopilot/GuidanceArrow.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Widgets.h"
#include "game/autopilot/EdgePointer.h"
#include "game/autopilot/FloorRings.h"
#include "game/autopilot/Survey.h"
#include "game/player/PlayerController.h"
#include "game/screens/UiManager.h"

namespace game {

void GuidanceArrow::RegisterFields(engine::Fields<GuidanceArrow>& f) {
    // The required field is used below without a null check; the two optional ones are tested
    // before use.
    f.Required("arrow", &GuidanceArrow::arrow);
    f.Add("hint", &GuidanceArrow::hint);
    f.Add("hintText", &GuidanceArrow::hintText);
}

void GuidanceArrow::OnStart() {
    if (!Object().GetComponent<FloorRings>()) Object().AddComponent<FloorRings>();
    if (UiManager* ui = UiManager::In(GetScene())) edgePointer_ = EdgePointer::Make(ui->Object());
}

void GuidanceArrow::OnFrame() {
    PlayerController* player = PlayerController::In(GetScene());
    const double now = GetScene().Time().time;
    if (player && now >= nextPlanAt_) {
        goal_ = planner_.Next(GetScene(), now);
        nextPlanAt_ = now + kReplanSeconds;
        std::string reason = planner_.Reason();
        // The first pad's hint teaches one thing once: after the first stand on a pad it is not shown again.
        engine::KeyValueStore& store = GetScene().Store();
        // Blanking the reason here, before it is used, empties the label, hides the hint and
        // leaves firstPadHintShown_ false all at once.
        if (reason == autopilot::Planner::kFirstPadHint && store.GetInt(kFirstPadHintSeenKey, 0) != 0) reason.clear();
        if (hintText) hintText->text = reason;
        if (hint && hint->ActiveSelf() != !reason.empty()) hint->SetActive(!reason.empty());
        firstPadHintShown_ = reason == autopilot::Planner::kFirstPadHint;
    }
    const engine::SceneObject* target = goal_.target.Get();
    // done is asked every frame, so the arrow goes as soon as the goal is reached and does not
    // wait for the next plan. Tap goals are left out because they are button presses with nowhere
    // to walk.
    bool show = player && target && target->ActiveInHierarchy() && goal_.kind != autopilot::GoalKind::Tap &&
                !(goal_.done && goal_.done());
    if (show) {
        const glm::vec3 feet = player->Object().Position();
        // An edge distance of 0.4 m hides the arrow and 0.9 m shows it. A negative result switches
        // to the flat distance from the target's position, with 1 m as the limit.
        const float edge = autopilot::Survey::DistanceToVolume(*target, feet);
        const glm::vec3 to = target->Position();
        // At the goal (inside its volume or beside the visitor) the player is doing it: no arrow.
        show = edge >= 0.0f ? edge > kNearGoal : glm::distance(glm::vec2(to.x, to.z), glm::vec2(feet.x, feet.z)) > 1.0f;
        // Only a live, unfinished goal gets this far, so not showing means the player has arrived.
        // Pad goals are recognised by the opening words of their text, which must stay in step
        // with what the planner writes.
        if (!show && firstPadHintShown_ && goal_.what.starts_with("pay in")) {
            GetScene().Store().SetInt(kFirstPadHintSeenKey, 1);
            firstPadHintShown_ = false;
        }
        if (show) {
            arrow->SetPosition(feet);
            // Aiming at the player's own height keeps the arrow level even when the target lies
            // higher or lower.
            arrow->LookAt({to.x, feet.y, to.z});
        }
    }
    if (arrow->ActiveSelf() != show) arrow->SetActive(show);
    if (edgePointer_) {
        const glm::vec3 at = show ? target->Position() : glm::vec3(0.0f);
        edgePointer_->PointAt(show ? &at : nullptr);
    }
}

}  // namespace game
