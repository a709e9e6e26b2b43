#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers every component class a scene file may name: the engine's, then the game's.
void RegisterAllComponents(engine::ComponentRegistry& registry);
