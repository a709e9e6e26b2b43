#pragma once

namespace engine {

/// How the navigation mesh of a scene is voxelised and whom it is cut for.
/// One agent size per scene: every walker keeps `agentRadius` from walls.
struct NavSettings {
    float cellSize = 0.1f;      ///< Horizontal voxel edge, units. [Limit: > 0]
    float cellHeight = 0.1f;    ///< Vertical voxel edge, units. [Limit: > 0]
    float agentRadius = 0.3f;   ///< Clearance kept from walls, blockers and obstacles, units. [Limit: >= 0]
    float agentHeight = 1.8f;   ///< Headroom needed to walk under something, units. [Limit: > 0]
    float agentClimb = 0.3f;    ///< Highest step walked up or down, units. [Limit: >= 0]
    float maxSlope = 45.0f;     ///< Steepest walkable floor, degrees. [Limit: 0..90]
    int tileSize = 32;          ///< Tile edge, cells; carving rebuilds whole tiles. [Limit: 16..250 less twice the border]
    int maxObstacles = 1024;    ///< Obstacles carved at once. [Limit: 1..65535]
    int tileRebuildsPerFrame = 3;  ///< Carving work per frame, tiles; fewer make frames cheaper, holes slower. [Limit: >= 1]

    bool operator==(const NavSettings&) const = default;
};

}  // namespace engine
