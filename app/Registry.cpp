#include "app/Registry.h"

#include "app/DemoComponents.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/Volume.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterAnimComponents(registry);
    engine::RegisterAudioComponents(registry);
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterNavComponents(registry);
    engine::RegisterScreenComponents(registry);
    engine::RegisterRenderComponents(registry);
    RegisterDemoComponents(registry);
    RegisterGameComponents(registry);
}
