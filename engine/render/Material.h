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
    Water,  ///< animated water; reads "_WaterColor", "_BorderColor", "_BorderWidth" (foam band along the
            ///< rim, m), "_Tiling", "_DistTiling", "_DistTex", "_MoveDirection" (flow in x and z),
            ///< "_WaterTex" with "_TextureVisibility", "_WaterHeight" (waves, m), "_WaterDeep" (trough
            ///< darkening 0..1), "_WaterDepth" and "_WaterMinAlpha" (alpha rises from the minimum at the
            ///< rim to full this many metres in), "_WaveSpeed"; older "_DeepColor", "_FoamColor",
            ///< "_WaveHeight", "_MainTex" where those are unset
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
