#pragma once

namespace engine {
class ComponentRegistry;
}

/// Adds every game component class to `registry`, so scene files can name them.
void RegisterGameComponents(engine::ComponentRegistry& registry);
