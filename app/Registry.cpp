#include "app/Registry.h"

#include "app/DemoComponents.h"
#include "engine/EngineComponents.h"
#include "game/GameComponents.h"

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    RegisterDemoComponents(registry);
    RegisterGameComponents(registry);
}
