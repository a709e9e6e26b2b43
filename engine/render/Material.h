#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Enum.h"
#include "engine/render/PropertyBlock.h"

namespace engine {

/// How a surface is lit.
enum class Shading {
    Lit,    ///< soft directional light, sky and ground ambient
    Unlit,  ///< the colour as it is (signs, glowing pads)
    Water,  ///< animated water; reads "_WaterColor", "_DeepColor", "_FoamColor", "_Tiling",
            ///< "_MoveDirection", "_WaveHeight", "_WaveSpeed", "_MainTex"
};

template <>
struct EnumNames<Shading> {
    static constexpr std::pair<Shading, std::string_view> kMembers[] = {
        {Shading::Lit, "Lit"}, {Shading::Unlit, "Unlit"}, {Shading::Water, "Water"}};
};

/// Surface settings that several renderers may share (hand the same
/// std::shared_ptr to each). A renderer's own PropertyBlock overrides
/// `properties` without touching the material.
struct Material {
    Shading shading = Shading::Lit;
    Color color;               ///< base colour; alpha below 1 draws see-through
    std::string texture;       ///< PNG path (absolute or relative to the content folder); "" none
    PropertyBlock properties;  ///< defaults for named values ("_Tiling", "_Emission", ...)
};

}  // namespace engine
