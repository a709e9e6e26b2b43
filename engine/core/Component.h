#pragma once

#include <string_view>

#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

class Scene;
class SceneObject;
struct Clock;

/// What a trigger volume reports about the other volume of an overlap.
struct TriggerEvent {
    SceneObject* other = nullptr;  ///< The other volume's scene object; valid during the call.
    std::string_view name;         ///< Its name.
    std::string_view tag;          ///< Its tag.
};

/// Base of every behaviour attached to a scene object.
///
/// Hooks, in the order the scene calls them (all empty here, so an override
/// never has to call its base):
///   OnCreate     once, the first time the object is active in the hierarchy;
///   OnEnable     at every activation;
///   OnStart      once, before the component's first fixed or per-frame step;
///   OnFixedStep  every fixed step (0.02 game seconds), then trigger events;
///   OnFrame      every frame;
///   OnLateStep   every frame, after every per-frame step, routine, delayed call and tween;
///   OnDisable    at every deactivation, and before destruction;
///   OnDestroy    once, when the object or component is removed.
/// Within one scene load every OnCreate runs before any OnStart.
class Component : public Anchored {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& Object() const { return *object_; }
    Scene& GetScene() const;
    const Clock& Time() const;
    const ComponentType& Type() const { return *type_; }

    /// The component's own switch; it runs only while enabled and its object is
    /// active in the hierarchy.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    /// True once destruction has been requested (the object goes at the end of the frame).
    bool IsDestroyed() const;
    /// True once OnStart has run.
    bool HasStarted() const { return started_; }

    /// Starts a timed routine owned by this component; it ends when the component
    /// is disabled, deactivated or destroyed. Returns 0 when not running or already done.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    /// Ends every timed routine owned by this component.
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    /// Calls the registered method `method` after `delay` game seconds. Naming a
    /// method the class did not register is a programming error.
    void Invoke(std::string_view method, double delay);
    bool IsInvoking(std::string_view method = {}) const;
    void CancelInvoke(std::string_view method = {});

    // Hooks: called by the scene and the physics layer only.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFixedStep() {}
    virtual void OnFrame() {}
    virtual void OnLateStep() {}
    virtual void OnTriggerEnter(const TriggerEvent&) {}
    virtual void OnTriggerStay(const TriggerEvent&) {}
    virtual void OnTriggerExit(const TriggerEvent&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Scene;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;    // OnCreate ran
    bool live_ = false;       // OnEnable ran without a matching OnDisable
    bool started_ = false;    // OnStart ran
    bool startQueued_ = false;
    bool destroyed_ = false;  // removal requested
    int stepIndex_[3] = {-1, -1, -1};  // slot in the scene's fixed, per-frame and late lists
};

}  // namespace engine
