#include "app/Registry.h"

#include "engine/anim/AnimComponents.h"
#include "engine/core/ComponentRegistry.h"

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterAnimComponents(registry);
}
