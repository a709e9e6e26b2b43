#pragma once

namespace engine {

class ComponentRegistry;

/// Makes NavFloor, NavBlocker, NavObstacle and NavAgent known to scene files.
void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace engine
