/*
 * Dresses a carried copy in its visitor's look and remembers it, so that the look can be read back
 * from the copy before it is put down.
 */
#include "game/player/CarryPerson.h"

#include "engine/core/SceneObject.h"

namespace game {

void CarryPerson::RegisterFields(engine::Fields<CarryPerson>& f) {
    f.Required("toothBuddies", &CarryPerson::toothBuddies);
    f.Required("virus", &CarryPerson::virus);
    f.Required("skeletal", &CarryPerson::skeletal);
}

void CarryPerson::Wear(const VisitorLook& look) {
    look_ = look;
    look.DressOn(Object());
}

VisitorLook CarryPerson::LookOf(const engine::SceneObject* carried) {
    // A null object and one without this component both give an empty look.
    const CarryPerson* person = carried ? carried->GetComponent<CarryPerson>() : nullptr;
    return person ? person->Look() : VisitorLook{};
}

}  // namespace game
