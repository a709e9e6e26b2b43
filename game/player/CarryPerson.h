#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/core/VisitorLook.h"

namespace engine {
class SceneObject;
}

namespace game {

/// Marks the carried-visitor model ("Person" under a CarryHolder, and so every
/// carried copy) and its three condition markers, of which only `virus` is used.
/// A carried copy wears the look of the visitor it stands for and hands it on.
class CarryPerson final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CarryPerson";
    /// Scene fields: toothBuddies, virus, skeletal.
    static void RegisterFields(engine::Fields<CarryPerson>& f);

    engine::Ref<engine::SceneObject> toothBuddies;  ///< marker child, never switched on
    engine::Ref<engine::SceneObject> virus;         ///< marker child, on for a first-aid visitor
    engine::Ref<engine::SceneObject> skeletal;      ///< marker child, never switched on

    /// Dresses the carried model in `look` and keeps it for the seat or bed it is put on.
    void Wear(const VisitorLook& look);
    /// The look it wears; empty when it was never dressed.
    const VisitorLook& Look() const { return look_; }
    /// The look of carried copy `carried`; empty for anything else or nothing.
    static VisitorLook LookOf(const engine::SceneObject* carried);

private:
    VisitorLook look_;
};

}  // namespace game
