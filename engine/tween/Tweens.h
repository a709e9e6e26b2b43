#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;
class SceneObject;

/// Identifies one tween. 0 is never a valid id.
using TweenId = uint64_t;

/// Called once when a tween reaches its end value; never when it is killed or
/// its target goes first.
using TweenCallback = std::function<void()>;

/// Timed changes of scene objects' transforms, stepped after routines and delayed
/// calls on game time (time scale 0 freezes them). See the notes at the bottom.
class Tweens : public SceneSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Tweens;  ///< its place in the frame loop
    /// Made by `Scene::GetSystem`.
    explicit Tweens(Scene& scene);

    /// Local scale from its current value to `to` over `seconds`, easing out. [Limit: seconds >= 0]
    TweenId Scale(SceneObject& target, glm::vec3 to, float seconds, TweenCallback onComplete = {});
    /// World position from where it is now to `worldTarget` over `seconds`: horizontally
    /// linear, with `jumps` parabolic arcs of `jumpHeight` metres on top.
    /// [Limit: seconds >= 0, jumps >= 0 (0: a straight move)]
    TweenId Jump(SceneObject& target, glm::vec3 worldTarget, float jumpHeight, int jumps, float seconds,
                 TweenCallback onComplete = {});
    /// One local position axis (0 x, 1 y, 2 z) to `to` metres over `seconds`, easing in and out.
    /// [Limit: axis in 0..2, seconds >= 0]
    TweenId LocalMove(SceneObject& target, int axis, float to, float seconds, TweenCallback onComplete = {});

    /// Ends a tween where it is, without its callback; unknown or finished ids are ignored.
    void Kill(TweenId id);
    /// Ends every tween on `target`, without callbacks.
    void KillAll(const SceneObject& target);
    /// Whether the tween is still running.
    bool IsActive(TweenId id) const;
    /// Tweens still running.
    size_t ActiveCount() const { return activeCount_; }

    /// Advances every tween to the scene's game time; completes the due ones.
    void PostFrameStep(float seconds) override;
    /// Ends the object's tweens without callbacks.
    void OnObjectDestroyed(SceneObject& object) override;

private:
    enum class Kind : uint8_t { Scale, Jump, LocalMove };
    struct Tween {
        TweenId id = 0;
        Kind kind = Kind::Scale;
        uint8_t channels = 0;  // what it writes; see Start
        Ref<SceneObject> target;
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        float jumpHeight = 0.0f;
        int jumps = 0;
        int axis = 0;
        double startTime = 0.0;
        float duration = 0.0f;
        TweenCallback onComplete;
        bool alive = true;
    };

    TweenId Start(Tween tween);
    void StepTween(size_t index, double now);
    void Apply(const Tween& tween, SceneObject& target, float progress) const;
    void End(Tween& tween);
    Tween* FindAlive(TweenId id);

    Scene& scene_;
    std::vector<Tween> tweens_;
    TweenId nextId_ = 1;
    size_t activeCount_ = 0;
};

/// `Tweens::Scale` through the target's scene.
TweenId TweenScale(SceneObject& target, glm::vec3 to, float seconds, TweenCallback onComplete = {});
/// `Tweens::Jump` through the target's scene.
TweenId TweenJump(SceneObject& target, glm::vec3 worldTarget, float jumpHeight, int jumps, float seconds,
                  TweenCallback onComplete = {});
/// `Tweens::LocalMove` through the target's scene.
TweenId TweenLocalMove(SceneObject& target, int axis, float to, float seconds, TweenCallback onComplete = {});

}  // namespace engine

// Notes
//
// Timing. A tween starts from the values its target has when it is made and reads
// game time since then, as delayed calls do: made at game time T with duration D,
// it completes (value set exactly to the end, then the callback) in the first step
// whose game time is at least T + D. A duration of 0 therefore completes in the
// next step. Tweens made during a step (by a callback) are first stepped in the
// next frame.
//
// Easing. Scale eases out (quadratic): a pop that settles. Local moves ease in and
// out (quadratic), suiting doors, lifts and trays. A jump is linear over the ground,
// each arc a parabola in world Y, so a long hop keeps an even pace.
//
// One writer per channel. Each tween writes channels: scale; local x, y or z; a
// jump writes all of the position. Starting a tween on an object kills, without
// callback, any running tween there that writes one of the same channels: a new
// scale replaces the old scale, a jump replaces a move and the reverse, while a
// scale and a jump run side by side.
//
// Lifetime. A tween is bound to its target: once the object is destroyed (or
// destruction requested) it ends without calling back. It keeps running on an
// inactive object. Callbacks may start or kill tweens and destroy objects.
