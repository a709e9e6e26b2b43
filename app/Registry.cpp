#include "app/Registry.h"

#include "engine/core/ComponentRegistry.h"

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}
