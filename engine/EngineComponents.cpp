/*
 * Hands one registry to each engine module in turn, so a module keeps the list of its own
 * component classes and a new module needs one more call here.
 */
#include "engine/EngineComponents.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/Volume.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterAnimComponents(registry);
    RegisterAudioComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterNavComponents(registry);
    RegisterScreenComponents(registry);
    RegisterRenderComponents(registry);
}

}  // namespace engine
