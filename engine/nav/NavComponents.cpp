/*
 * Gathers the navigation component types in one place; a new type needs its header and a Register
 * line here before scene files can use it.
 */
#include "engine/nav/NavComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavBlocker.h"
#include "engine/nav/NavFloor.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavObstacle.h"

namespace engine {

void RegisterNavComponents(ComponentRegistry& registry) {
    registry.Register<NavFloor>();
    registry.Register<NavBlocker>();
    registry.Register<NavObstacle>();
    registry.Register<NavAgent>();
    registry.Register<NavMeshSettings>();
}

}  // namespace engine
