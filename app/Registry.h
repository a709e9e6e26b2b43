#pragma once

namespace engine {
class ComponentRegistry;
struct AppHooks;
}  // namespace engine

/// Registers every component class a scene file may name: the engine's, then the game's.
void RegisterAllComponents(engine::ComponentRegistry& registry);
/// Registers the game's suspend and report hooks.
void RegisterAllHooks(engine::AppHooks& hooks);
