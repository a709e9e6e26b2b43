#pragma once

namespace engine {

class ComponentRegistry;

/// Makes NavFloor, NavBlocker, NavObstacle, NavAgent and NavMeshSettings known to scene files.
void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace engine
