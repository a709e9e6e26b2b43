#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

/// Mesh parameters for a scene that needs others than the defaults. Larger
/// tiles make fewer, larger polygons, so walkers plan and steer more cheaply,
/// where nothing is carved often (carving rebuilds whole tiles). Applied to
/// the scene's NavWorld when enabled; the mesh is then rebuilt.
class NavMeshSettings : public Component {
public:
    static constexpr std::string_view kTypeName = "NavMeshSettings";
    /// Registers `tileSize`.
    static void RegisterFields(Fields<NavMeshSettings>& f);

    int32_t tileSize = 32;  ///< Tile edge, cells (0.1 units each). [Limit: 16..250 less twice the border]

    /// Hands the settings to the scene's NavWorld (made on first use).
    void OnEnable() override;
};

}  // namespace engine
