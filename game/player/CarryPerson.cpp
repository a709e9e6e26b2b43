#include "game/player/CarryPerson.h"

#include "engine/core/SceneObject.h"

namespace game {

void CarryPerson::RegisterFields(engine::Fields<CarryPerson>& f) {
    f.Add("toothBuddies", &CarryPerson::toothBuddies);
    f.Add("virus", &CarryPerson::virus);
    f.Add("skeletal", &CarryPerson::skeletal);
}

}  // namespace game
