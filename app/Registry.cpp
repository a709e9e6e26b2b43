#include "app/Registry.h"

#include "engine/EngineComponents.h"
#include "game/GameComponents.h"
#include "game/GameHooks.h"

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
}

void RegisterAllHooks(engine::AppHooks& hooks) { game::RegisterGameHooks(hooks); }
