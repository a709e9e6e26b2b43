#pragma once

// Private to engine/nav (Detour types): only nav .cpp files include it.

#include <cstddef>
#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <glm/vec3.hpp>

#include "engine/nav/NavPassThroughCompressor.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavTileBuilder.h"

namespace engine {

/// Polygon flag of everything walkable; the query filter asks for it.
constexpr unsigned short kNavFlagWalk = 1;
/// Storeys kept per tile column; more are dropped with a warning.
constexpr int kNavMaxLayersPerTile = 4;

/// The Detour side of a scene's mesh: the tiled mesh, the tile cache that carves
/// obstacles into it, and one query object for planning.
class NavMeshTiles {
public:
    NavMeshTiles();
    ~NavMeshTiles();
    NavMeshTiles(const NavMeshTiles&) = delete;
    NavMeshTiles& operator=(const NavMeshTiles&) = delete;

    /// Makes an empty mesh over `grid`. Returns false when Detour refuses the sizes.
    bool Init(const NavSettings& settings, const NavGrid& grid);
    /// Replaces every layer of tile column (tx, tz) by `layers` and builds their polygons.
    /// Returns false when layers had to be dropped.
    bool SetTile(int tx, int tz, const std::vector<std::vector<unsigned char>>& layers);

    dtNavMesh& Mesh() const { return *mesh_; }
    dtTileCache& Cache() const { return *cache_; }
    dtNavMeshQuery& Query() const { return *query_; }
    const dtQueryFilter& Filter() const { return filter_; }

    /// The polygon and point nearest `p` within `halfExtents` (units); false when none.
    bool FindNearest(glm::vec3 p, glm::vec3 halfExtents, dtPolyRef* ref, glm::vec3* nearest) const;
    /// As FindNearest, widening the search until the whole mesh is covered.
    bool FindNearestAnywhere(glm::vec3 p, dtPolyRef* ref, glm::vec3* nearest) const;
    /// The point nearest `end` (on polygon `endRef`) that a walker on `startRef` at
    /// `start` can reach, with its polygon; `end` itself when reachable. Returns
    /// false when the start is not on the mesh.
    bool NearestReachable(dtPolyRef startRef, glm::vec3 start, dtPolyRef endRef, glm::vec3 end, dtPolyRef* ref,
                          glm::vec3* out) const;
    /// Mesh tiles holding polygons.
    size_t TileCount() const;
    /// Walkable polygons over all tiles.
    size_t PolygonCount() const;

private:
    struct MeshProcess : dtTileCacheMeshProcess {
        void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
    };
    void RemoveColumn(int tx, int tz);

    NavPassThroughCompressor compressor_;
    dtTileCacheAlloc alloc_;
    MeshProcess process_;
    dtNavMesh* mesh_ = nullptr;
    dtTileCache* cache_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    float searchReach_ = 1.0f;  // half the grid's diagonal, units
};

}  // namespace engine
