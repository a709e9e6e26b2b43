#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "game/core/Kinds.h"

namespace game {

/// A visitor walking through the complex. Only its kind is here so far; the
/// journey (spawning, walking, issues, vanishing into stations) comes with the stations.
class Customer final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Customer";
    /// Which service a visitor is headed for; also a seat's kind.
    using CustomerType = game::CustomerType;
};

}  // namespace game
