#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace game {

class Block;

/// Adds its stars to the enclosing area once, when its object first becomes
/// active (at scene start, or later when an unlock shows it).
class StarRating final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "StarRating";
    /// Scene fields: stars.
    static void RegisterFields(engine::Fields<StarRating>& f);

    int32_t stars = 0;         ///< stars this object adds to its area
    engine::Ref<Block> block;  ///< the area, found at start

    /// Finds the area, adds `stars` to its `starCount` and refreshes its stars.
    void OnStart() override;
};

}  // namespace game
