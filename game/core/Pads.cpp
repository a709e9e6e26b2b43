/*
 * Runs the scale tweens that enlarge a floor pad and bring it back to normal size, acting on the
 * object passed in for plain pads and on the volume's parent for unlock pads.
 */
#include "game/core/Pads.h"

#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace {

constexpr float kPadPopScale = 1.3f;
constexpr float kUnlockPadPopScale = 1.2f;
constexpr float kPopSeconds = 0.25f;
constexpr float kSettleSeconds = 0.15f;

}  // namespace

void PopPad(engine::SceneObject& pad) { engine::TweenScale(pad, glm::vec3(kPadPopScale), kPopSeconds); }

void SettlePad(engine::SceneObject& pad) { engine::TweenScale(pad, glm::vec3(1.0f), kSettleSeconds); }

// A volume without a parent is left alone, since there is nothing to scale.
void PopUnlockPad(engine::SceneObject& volume) {
    if (engine::SceneObject* parent = volume.Parent())
        engine::TweenScale(*parent, glm::vec3(kUnlockPadPopScale), kPopSeconds);
}

void SettleUnlockPad(engine::SceneObject& volume) {
    if (engine::SceneObject* parent = volume.Parent()) engine::TweenScale(*parent, glm::vec3(1.0f), kSettleSeconds);
}

}  // namespace game
