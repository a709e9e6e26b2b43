#pragma once

namespace engine {

class SceneObject;

/// Every system's fixed place in the frame loop: within each phase, systems run in
/// this order, whatever order a scene happens to make them in. Why this order is
/// written next to the frame loop, in `Scene`.
enum class SystemOrder { Devices, Physics, Navigation, Animation, Tweens, Audio, Screens, Render };

/// A per-scene engine service stepped by the frame loop (physics, navigation,
/// animation, tweens). Phases are listed in `Scene`. Each system class names its
/// place as `static constexpr SystemOrder kOrder`.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// After the components' fixed steps. [seconds: the fixed step]
    virtual void FixedStep(float /*seconds*/) {}
    /// After the components' per-frame steps. [seconds: game time of the frame]
    virtual void FrameStep(float /*seconds*/) {}
    /// After routines and delayed calls.
    virtual void PostFrameStep(float /*seconds*/) {}
    /// After the components' late steps.
    virtual void LateStep(float /*seconds*/) {}
    /// Called for every object about to be removed, before its components' OnDestroy.
    virtual void OnObjectDestroyed(SceneObject& /*object*/) {}
};

}  // namespace engine
