#pragma once

namespace engine {

class SceneObject;

/// A per-scene engine service stepped by the frame loop (physics, navigation,
/// animation, tweens). Phases are listed in `Scene`.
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
