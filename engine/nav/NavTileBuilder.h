#pragma once

// Private to engine/nav: voxelises authoring boxes into tile-cache layers.

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/NavBox.h"
#include "engine/nav/NavSettings.h"

class rcContext;
struct rcHeightfield;

namespace engine {

/// Frees a Recast heightfield.
struct NavHeightfieldFree {
    void operator()(rcHeightfield* heightfield) const;
};

/// The boxes reaching one tile and the bounds its heightfield covers.
struct NavTileJob {
    glm::vec3 min{0.0f};  ///< Heightfield min corner, border included (world).
    glm::vec3 max{0.0f};  ///< Heightfield max corner (world).
    std::vector<const NavBox*> floors;
    std::vector<const NavBox*> blockers;
};

/// The square tiles the mesh is cut into, seen from above.
struct NavGrid {
    glm::vec2 origin{0.0f};     ///< Min corner (x, z) of tile (0, 0), world units.
    float tileWorldSize = 1.0f; ///< Tile edge, units. [Limit: > 0]
    int tilesX = 0;             ///< Tiles along x. [Limit: >= 0]
    int tilesZ = 0;             ///< Tiles along z. [Limit: >= 0]

    /// True when the grid covers the (x, z) extent of [min, max].
    bool Covers(glm::vec3 min, glm::vec3 max) const;
    /// The tiles that [min, max] (x, z) overlaps, grown by `margin` units, clamped to the grid.
    /// Returns false when none.
    bool TileRange(glm::vec3 min, glm::vec3 max, float margin, glm::ivec2& first, glm::ivec2& last) const;
};

/// Builds the tile-cache layers of single tiles from floors and blockers.
class NavTileBuilder {
public:
    NavTileBuilder(const NavSettings& settings, const NavGrid& grid);

    /// The layers of tile (tx, tz), one per walkable storey, encoded for the tile
    /// cache (bottom first); empty when no floor reaches the tile.
    std::vector<std::vector<unsigned char>> Build(int tx, int tz, const std::vector<NavBox>& boxes) const;

    /// How far outside its own square a tile looks at geometry, units.
    float BorderWorldSize() const { return static_cast<float>(borderCells_) * settings_.cellSize; }

private:
    using Heightfield = std::unique_ptr<rcHeightfield, NavHeightfieldFree>;
    NavTileJob Gather(int tx, int tz, const std::vector<NavBox>& boxes) const;
    Heightfield Voxelise(rcContext& ctx, const NavTileJob& job) const;

    NavSettings settings_;
    NavGrid grid_;
    int walkableHeight_ = 0;  // cells
    int walkableClimb_ = 0;   // cells
    int walkableRadius_ = 0;  // cells
    int borderCells_ = 0;
};

}  // namespace engine
