#pragma once

namespace engine {

class ComponentRegistry;

/// Registers the animation component classes (Animator) for scene files.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace engine
