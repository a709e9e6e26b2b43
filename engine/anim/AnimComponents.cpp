/*
 * Enters Animator and ProceduralPose in the caller's registry; a further animation component needs
 * its own line here.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ProceduralPose.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register<Animator>();
    registry.Register<ProceduralPose>();
}

}  // namespace engine
