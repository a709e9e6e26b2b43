#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "game/core/Kinds.h"

namespace game {

/// A seat. Only its kinds are here so far; sitting, orders and freeing the
/// seat come with the stations.
class SittingTrigger final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SittingTrigger";
    /// What a fast-food guest asks for.
    using RequestType = SeatRequestType;
};

}  // namespace game
