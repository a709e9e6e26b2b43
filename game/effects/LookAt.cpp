/*
 * Picks a target at start, then turns the object toward that target's current position in a timed
 * routine.
 */
#include "game/effects/LookAt.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace game {

void LookAt::RegisterFields(engine::Fields<LookAt>& f) { f.Add("lookAtObj", &LookAt::lookAtObj); }

void LookAt::OnStart() {
    if (!lookAtObj)
        if (engine::Camera* camera = engine::Camera::Main(GetScene())) lookAtObj = &camera->Object();
    StartRoutine(Facing());
}

engine::Routine LookAt::Facing() {
    while (Object().ActiveInHierarchy()) {
        // Without a target the turn is skipped but the loop goes on.
        if (lookAtObj) Object().LookAt(lookAtObj->Position());
        co_await engine::Wait{kInterval};
    }
}

}  // namespace game
