/*
 * Hands its box to the scene's NavWorld while enabled and takes it out on disable; the closing
 * `true` of AddVolume marks it as blocking.
 */
#include "engine/nav/NavBlocker.h"

#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"

namespace engine {

void NavBlocker::RegisterFields(Fields<NavBlocker>& f) {
    f.Add("size", &NavBlocker::size);
    f.Add("center", &NavBlocker::center);
}

void NavBlocker::OnEnable() { GetScene().GetSystem<NavWorld>().AddVolume(*this, center, size, true); }

void NavBlocker::OnDisable() {
    if (NavWorld* world = GetScene().FindSystem<NavWorld>()) world->RemoveVolume(*this);
}

}  // namespace engine
