#pragma once

namespace engine {

class ComponentRegistry;

/// Registers every component class of the engine (volumes, navigation, animation,
/// audio, screens, rendering), so scene files can name them.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
