#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Block;

/// The hire panel of the scene. Only the area it is opened for is here so far;
/// hiring and the upgrade rows come with the panels.
class UiWorker final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "UiWorker";

    engine::Ref<Block> block;  ///< the area the panel is opened for; set by the player's hire pad
};

}  // namespace game
