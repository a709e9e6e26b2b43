#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace game {

/// Marks a carrier's stacking point (player and staff). Its children are the
/// hidden templates of what can be carried: "Person" and one per item kind,
/// each placed where the first entry of its kind sits.
class CarryHolder final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CarryHolder";
};

}  // namespace game
