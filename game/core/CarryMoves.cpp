/*
 * Builds and animates the copies that stand for carried items: one flies from a model to a landing
 * point, one is placed above its template, and one shrinks into a bin. Nothing is remembered here
 * between calls. Callbacks that run after a flight hold a Ref rather than a bare pointer, because
 * the object may be destroyed in the meantime.
 */
#include "game/core/CarryMoves.h"

#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace {

// Must stay below kNextItemDelay (0.31), or the next item would leave before this one has landed
// and been counted.
constexpr float kFlightSeconds = 0.3f;
constexpr float kFlightHeight = 0.5f;
constexpr float kThrowSeconds = 0.1f;
constexpr float kThrowHeight = 0.25f;
constexpr float kStackTurnDegrees = 15.0f;

}  // namespace

void DestroyIfAlive(const engine::Ref<engine::SceneObject>& object) {
    if (object) object->GetScene().Destroy(object.Get());
}

engine::SceneObject* LaunchItemCopy(engine::SceneObject& model, glm::vec3 landing,
                                    std::function<void(engine::Ref<engine::SceneObject>)> onLand) {
    engine::Scene& scene = model.GetScene();
    engine::SceneObject* flying = scene.Instantiate(model, nullptr, model.Position(), model.Rotation());
    // The model itself may be hidden, and its copy has to be seen.
    flying->SetActive(true);
    engine::Ref<engine::SceneObject> copy(flying);
    engine::TweenJump(*flying, landing, kFlightHeight, 1, kFlightSeconds,
                      [copy, land = std::move(onLand)] { land(copy); });
    return flying;
}

engine::SceneObject* MakeStackEntry(engine::SceneObject& templ, float raise, bool turns) {
    engine::Scene& scene = templ.GetScene();
    engine::SceneObject* entry = scene.Instantiate(templ, templ.Parent());
    entry->SetLocalPosition(templ.LocalPosition() + glm::vec3(0.0f, raise, 0.0f));
    entry->SetLocalScale(templ.LocalScale());
    if (turns) {
        // Yaw is applied last, so turning about the parent's vertical axis adds to the template's yaw.
        const float yaw = scene.Rng().Range(-kStackTurnDegrees, kStackTurnDegrees);
        entry->SetLocalRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)) * templ.LocalRotation());
    }
    return entry;
}

void ThrowIntoBin(engine::SceneObject& item, engine::SceneObject& binHole) {
    engine::Ref<engine::SceneObject> thrown(&item);
    // The width sets all three axes, so a scale of (1, 2, 1) shrinks to 0.5 on each and not to
    // half its height. Shrinking and jump last equally long, so the item is smallest as it lands.
    engine::TweenScale(item, glm::vec3(item.LocalScale().x * 0.5f), kThrowSeconds);
    engine::TweenJump(item, binHole.Position(), kThrowHeight, 1, kThrowSeconds, [thrown] { DestroyIfAlive(thrown); });
}

}  // namespace game
