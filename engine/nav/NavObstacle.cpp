/*
 * Ties an obstacle component to the scene's NavWorld, which does the carving: enabling registers
 * it, disabling takes it out, and IsCarved asks whether the hole exists yet.
 */
#include "engine/nav/NavObstacle.h"

#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"

namespace engine {

void NavObstacle::RegisterFields(Fields<NavObstacle>& f) {
    f.Add("shape", &NavObstacle::shape);
    f.Add("radius", &NavObstacle::radius);
    f.Add("height", &NavObstacle::height);
    f.Add("size", &NavObstacle::size);
    f.Add("center", &NavObstacle::center);
}

bool NavObstacle::IsCarved() const {
    const NavWorld* world = GetScene().FindSystem<NavWorld>();
    return IsActiveAndEnabled() && world && world->IsCarved(*this);
}

void NavObstacle::OnEnable() { GetScene().GetSystem<NavWorld>().AddObstacle(*this); }

void NavObstacle::OnDisable() {
    // Only looks the world up: without one there is no hole to close.
    if (NavWorld* world = GetScene().FindSystem<NavWorld>()) world->RemoveObstacle(*this);
}

}  // namespace engine
