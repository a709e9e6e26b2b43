/*
 * Hands its box to the scene's NavWorld while enabled and takes it out on disable; the closing
 * `false` marks it as a floor.
 */
#include "engine/nav/NavFloor.h"

#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"

namespace engine {

void NavFloor::RegisterFields(Fields<NavFloor>& f) {
    f.Add("size", &NavFloor::size);
    f.Add("center", &NavFloor::center);
}

void NavFloor::OnEnable() { GetScene().GetSystem<NavWorld>().AddVolume(*this, center, size, false); }

void NavFloor::OnDisable() {
    if (NavWorld* world = GetScene().FindSystem<NavWorld>()) world->RemoveVolume(*this);
}

}  // namespace engine
