#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

/// Marks the carried-visitor model ("Person" under a CarryHolder, and so every
/// carried copy) and its three condition markers, of which only `virus` is used.
class CarryPerson final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CarryPerson";
    /// Scene fields: toothBuddies, virus, skeletal.
    static void RegisterFields(engine::Fields<CarryPerson>& f);

    engine::Ref<engine::SceneObject> toothBuddies;  ///< marker child, never switched on
    engine::Ref<engine::SceneObject> virus;         ///< marker child, on for a first-aid visitor
    engine::Ref<engine::SceneObject> skeletal;      ///< marker child, never switched on
};

}  // namespace game
