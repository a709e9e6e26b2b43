#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

// How carried things move, the same for the player and every staff kind: items
// fly from a pick-up model into the hands, stack up above their template, and
// are thrown into a bin one by one. The callers own the stacks and the timing.

namespace game {

/// Game seconds before each item leaves the pick-up model.
inline constexpr double kPickUpDelay = 0.1;
/// Game seconds between two items of a pick-up: just longer than the flight, so the
/// landed item is counted by the next capacity check.
inline constexpr double kNextItemDelay = 0.31;
/// Game seconds between two items thrown into a bin.
inline constexpr double kThrowDelay = 0.15;

/// Destroys `object` unless it is already gone.
void DestroyIfAlive(const engine::Ref<engine::SceneObject>& object);

/// A shown copy of `model` at its world place that jumps to `landing` (world; fixed
/// now, so a carrier walking on sees the item land where the hand was). On landing
/// `onLand` gets the copy; a copy destroyed in flight never lands.
engine::SceneObject* LaunchItemCopy(engine::SceneObject& model, glm::vec3 landing,
                                    std::function<void(engine::Ref<engine::SceneObject>)> onLand);

/// A new stack entry: a copy of the hidden template `templ` under the same parent
/// with its scale, raised by `raise` local units, and with a random turn about the
/// vertical axis in [-15, 15] degrees when `turns`. Left hidden: the caller shows it.
engine::SceneObject* MakeStackEntry(engine::SceneObject& templ, float raise, bool turns);

/// Sends a stack entry into `binHole`: it shrinks to half its width while jumping
/// there (0.1 s) and is destroyed on landing.
void ThrowIntoBin(engine::SceneObject& item, engine::SceneObject& binHole);

}  // namespace game
