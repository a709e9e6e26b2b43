/*
 * Binds the carried-visitor model's three marker children to scene fields, all of them required.
 */
#include "game/player/CarryPerson.h"

#include "engine/core/SceneObject.h"

namespace game {

void CarryPerson::RegisterFields(engine::Fields<CarryPerson>& f) {
    f.Required("toothBuddies", &CarryPerson::toothBuddies);
    f.Required("virus", &CarryPerson::virus);
    f.Required("skeletal", &CarryPerson::skeletal);
}

}  // namespace game
