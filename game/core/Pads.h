#pragma once

namespace engine {
class SceneObject;
}

// The pop of floor pads under a character's feet: every character kind reacts
// the same way, so the sizes and durations live here once.

namespace game {

/// A "TriggerArea" pad walked onto: scales to 1.3 over 0.25 s.
void PopPad(engine::SceneObject& pad);
/// A "TriggerArea" pad left: back to 1 over 0.15 s.
void SettlePad(engine::SceneObject& pad);
/// An unlock pad ("ObjectTrigger", "BedHolderTrigger") walked onto: its parent scales to 1.2 over 0.25 s.
void PopUnlockPad(engine::SceneObject& volume);
/// An unlock pad left: its parent back to 1 over 0.15 s.
void SettleUnlockPad(engine::SceneObject& volume);

}  // namespace game
