/*
 * Holds one scene's navigation mesh in Detour and answers position queries on it. Encoded layers
 * enter through SetTile, are stored in the tile cache and become polygons of the mesh; the cache
 * keeps them so that tiles can be rebuilt around obstacles. Init must succeed before other methods
 * are called, since they use the Detour objects unchecked. The queries share one query object and
 * its search nodes, so they must not run on several threads at once. A polygon found by
 * FindNearest can serve as the start for NearestReachable.
 */
#include "engine/nav/NavMeshTiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

namespace engine {
namespace {

// Enough for a long walk across a large complex: paths there cross a few hundred polygons.
constexpr int kQueryNodes = 8192;
constexpr int kMaxPath = 1024;       // polygons
constexpr int kMaxFlood = 4096;      // polygons searched for the nearest reachable point

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds up: 400 gives 9, because 2^8 = 256 is too small.
int Log2(int v) {
    int bits = 0;
    while ((1 << bits) < v) ++bits;
    return bits;
}

}  // namespace

void NavMeshTiles::MeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                                        unsigned short* polyFlags) {
    // The default filter rejects polygons without flags: mark every walkable one.
    for (int i = 0; i < params->polyCount; ++i) {
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
        polyFlags[i] = kNavFlagWalk;
    }
}

NavMeshTiles::NavMeshTiles() { filter_.setIncludeFlags(kNavFlagWalk); }

NavMeshTiles::~NavMeshTiles() {
    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(cache_);
    dtFreeNavMesh(mesh_);
}

bool NavMeshTiles::Init(const NavSettings& settings, const NavGrid& grid) {
    // Even a grid without tiles counts as one column, which keeps the sizes below above zero.
    const int columns = std::max(1, grid.tilesX * grid.tilesZ);
    // Tile and polygon ids share 22 bits of a polygon reference.
    const int tileBits = std::min(Log2(NextPowerOfTwo(columns * kNavMaxLayersPerTile)), 14);
    dtTileCacheParams tc{};
    tc.orig[0] = grid.origin.x;
    tc.orig[2] = grid.origin.y;
    tc.cs = settings.cellSize;
    tc.ch = settings.cellHeight;
    tc.width = tc.height = settings.tileSize;
    // These three are in world units, whereas NavTileBuilder turns the same settings into whole
    // cells.
    tc.walkableHeight = settings.agentHeight;
    tc.walkableRadius = settings.agentRadius;
    tc.walkableClimb = settings.agentClimb;
    tc.maxSimplificationError = 1.3f;
    tc.maxTiles = columns * kNavMaxLayersPerTile;
    tc.maxObstacles = std::clamp(settings.maxObstacles, 1, 65535);
    dtNavMeshParams nm{};
    nm.orig[0] = grid.origin.x;
    nm.orig[2] = grid.origin.y;
    nm.tileWidth = nm.tileHeight = grid.tileWorldSize;
    // With 100 columns, 400 layers round up to 512 slots: 9 tile bits, which leaves 13 bits, or
    // 8192 polygons per tile. The cap of 14 tile bits keeps at least 256 polygons per tile.
    nm.maxTiles = 1 << tileBits;
    nm.maxPolys = 1 << (22 - tileBits);
    searchReach_ = grid.tileWorldSize * static_cast<float>(std::max(grid.tilesX, grid.tilesZ));

    mesh_ = dtAllocNavMesh();
    cache_ = dtAllocTileCache();
    query_ = dtAllocNavMeshQuery();
    // Stops at the first failure; the query comes last because it attaches to the initialised
    // mesh. Whatever was allocated stays in the members for the destructor to free.
    return mesh_ && cache_ && query_ && dtStatusSucceed(mesh_->init(&nm)) &&
           dtStatusSucceed(cache_->init(&tc, &alloc_, &compressor_, &process_)) &&
           dtStatusSucceed(query_->init(mesh_, kQueryNodes));
}

// Clears cache and mesh alike: a rebuild only touches layers still in the cache, so a storey that
// has gone would otherwise leave its polygons behind.
void NavMeshTiles::RemoveColumn(int tx, int tz) {
    dtCompressedTileRef cached[kNavMaxLayersPerTile * 2];
    const int count = cache_->getTilesAt(tx, tz, cached, kNavMaxLayersPerTile * 2);
    for (int i = 0; i < count; ++i) cache_->removeTile(cached[i], nullptr, nullptr);
    const dtMeshTile* built[kNavMaxLayersPerTile * 2];
    const int builtCount = mesh_->getTilesAt(tx, tz, built, kNavMaxLayersPerTile * 2);
    for (int i = 0; i < builtCount; ++i) mesh_->removeTile(mesh_->getTileRef(built[i]), nullptr, nullptr);
}

bool NavMeshTiles::SetTile(int tx, int tz, const std::vector<std::vector<unsigned char>>& layers) {
    RemoveColumn(tx, tz);
    bool complete = layers.size() <= static_cast<size_t>(kNavMaxLayersPerTile);
    for (size_t i = 0; i < layers.size() && i < static_cast<size_t>(kNavMaxLayersPerTile); ++i) {
        const int size = static_cast<int>(layers[i].size());
        // The cache owns this buffer once addTile succeeds and releases it through Detour's
        // allocator, hence dtAlloc; after a failed addTile it is still ours to free.
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
        if (!data) return false;
        std::memcpy(data, layers[i].data(), layers[i].size());
        if (dtStatusFailed(cache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            complete = false;
        }
    }
    cache_->buildNavMeshTilesAt(tx, tz, mesh_);
    return complete;
}

bool NavMeshTiles::FindNearest(glm::vec3 p, glm::vec3 halfExtents, dtPolyRef* ref, glm::vec3* nearest) const {
    // A NaN or infinite point is turned away here, with *ref and *nearest left untouched.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    float out[3] = {p.x, p.y, p.z};
    *ref = 0;
    query_->findNearestPoly(&p.x, &halfExtents.x, &filter_, ref, out);
    if (!*ref) return false;
    *nearest = glm::vec3(out[0], out[1], out[2]);
    return true;
}

bool NavMeshTiles::FindNearestAnywhere(glm::vec3 p, dtPolyRef* ref, glm::vec3* nearest) const {
    // Close first: the nearest polygon of a wide search may lie on another storey.
    for (float reach = 0.5f;; reach *= 4.0f) {
        // The half extents run 0.5, 2, 8, 32 and so on, while the vertical one starts at 2. With a
        // searchReach_ of 20 the try at 32 is the last.
        if (FindNearest(p, glm::vec3(reach, std::max(2.0f, reach), reach), ref, nearest)) return true;
        if (reach > searchReach_) return false;
    }
}

// A partial A* result ends at the polygon whose entry point looked closest, not
// at the reachable point nearest the goal; for that, every polygon reachable
// within the distance that could matter is looked at.
bool NavMeshTiles::NearestReachable(dtPolyRef startRef, glm::vec3 start, dtPolyRef endRef, glm::vec3 end,
                                    dtPolyRef* ref, glm::vec3* out) const {
    if (!startRef) return false;
    *ref = endRef;
    *out = end;
    std::vector<dtPolyRef> path(kMaxPath);
    int count = 0;
    const dtStatus status = query_->findPath(startRef, endRef, &start.x, &end.x, &filter_, path.data(), &count, kMaxPath);
    // A search cut short by its buffers says nothing about reachability: leave the goal as it is.
    if (dtStatusFailed(status) || count == 0 || path[count - 1] == endRef || (status & (DT_BUFFER_TOO_SMALL | DT_OUT_OF_NODES)))
        return true;
    std::vector<dtPolyRef> reached(kMaxFlood);
    int reachedCount = 0;
    // The start is itself d from the goal, so a better point lies within d of the goal and thus
    // within 2d of the start. For a goal 10 units away the radius is 21.
    const float radius = 2.0f * glm::distance(start, end) + 1.0f;
    query_->findPolysAroundCircle(startRef, &start.x, radius, &filter_, reached.data(), nullptr, nullptr, &reachedCount,
                                  kMaxFlood);
    float best = 1e30f;
    for (int i = 0; i < reachedCount; ++i) {
        glm::vec3 closest;
        if (dtStatusFailed(query_->closestPointOnPoly(reached[i], &end.x, &closest.x, nullptr))) continue;
        const float d = glm::distance(closest, end);
        // On a tie the polygon found first stays.
        if (d >= best) continue;
        best = d;
        *ref = reached[i];
        *out = closest;
    }
    return true;
}

size_t NavMeshTiles::TileCount() const {
    size_t count = 0;
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        // Slots that hold no tile have a null header.
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header && tile->header->polyCount > 0) ++count;
    }
    return count;
}

size_t NavMeshTiles::PolygonCount() const {
    size_t count = 0;
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) count += static_cast<size_t>(tile->header->polyCount);
    }
    return count;
}

}  // namespace engine
