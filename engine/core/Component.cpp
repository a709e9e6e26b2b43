/*
 * Carries a component's requests to its scene: switching on and off, routines and delayed calls by
 * method name. The scene is reached through object_, which must therefore be set before such a
 * request. The scene's own parts do the scheduling, and this code decides whether a request goes
 * through.
 */
#include "engine/core/Component.h"

#include <cassert>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace engine {

Scene& Component::GetScene() const { return object_->GetScene(); }
const Clock& Component::Time() const { return object_->GetScene().Time(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Scene& scene = GetScene();
    // The wish is already stored in enabled_. The scene is told only if the change can take effect
    // now, not for an inactive object, during loading or after destruction.
    if (!object_->ActiveInHierarchy() || scene.IsLoading() || destroyed_) return;
    if (enabled)
        scene.EnableComponent(*this);
    else
        scene.DisableComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return live_; }
bool Component::IsDestroyed() const { return destroyed_; }

RoutineId Component::StartRoutine(Routine routine) {
    assert((!routine.Owner() || routine.Owner() == this) && "a component started another component's member routine");
    // Creation hooks may start routines too, so this asks for the object's state
    // rather than for OnEnable having run.
    if (destroyed_ || !enabled_ || !object_->ActiveInHierarchy()) return 0;
    return GetScene().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { GetScene().Routines().Stop(id); }
void Component::StopAllRoutines() { GetScene().Routines().StopAll(*this); }
bool Component::IsRoutineRunning(RoutineId id) const { return GetScene().Routines().IsRunning(id); }

void Component::Invoke(std::string_view method, double delay) {
    // Looked up now rather than when the delay is over, so a wrong name is logged at the call that
    // made it. With asserts off, the call is dropped.
    const MethodInfo* info = type_->FindMethod(method);
    if (!info) {
        Log::Warning("delayed call of unregistered method \"" + std::string(method) + "\" on " +
                     std::string(type_->name));
        assert(false && "delayed call of a method the class did not register");
        return;
    }
    GetScene().Calls().Schedule(*this, *info, delay);
}

bool Component::IsInvoking(std::string_view method) const { return GetScene().Calls().IsPending(*this, method); }
void Component::CancelInvoke(std::string_view method) { GetScene().Calls().Cancel(*this, method); }

}  // namespace engine
