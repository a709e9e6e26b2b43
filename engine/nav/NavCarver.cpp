/*
 * Keeps two lists, the holes wanted and the old ones on their way out, and brings a Detour tile
 * cache in line with them. Want and Drop only edit the lists; Step alone sends requests and
 * rebuilds tiles. A moved hole becomes a retired entry with the old reference plus a fresh live
 * entry without one. References belong to one cache, so Reset has to come between replacing the
 * cache and the next Step.
 */
#include "engine/nav/NavCarver.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Detour keeps 64 requests and updates at most 64 tiles per batch; a carve grown
// by the agent radius touches up to four tiles.
constexpr int kRequestsPerBatch = 16;
constexpr float kMoveTolerance = 0.05f;  // units
constexpr float kTurnTolerance = 0.035f; // radians, about 2 degrees

// Yaw is left out of the box: the bounds Detour computes for an oriented box hold for any turn,
// and SubmitAdd passes yaw separately.
void FillObstacle(const NavCarveShape& shape, dtTileCacheObstacle& ob) {
    ob = dtTileCacheObstacle{};
    if (shape.box) {
        ob.type = DT_OBSTACLE_ORIENTED_BOX;
        ob.orientedBox.center[0] = shape.position.x;
        ob.orientedBox.center[1] = shape.position.y;
        ob.orientedBox.center[2] = shape.position.z;
        ob.orientedBox.halfExtents[0] = shape.halfExtents.x;
        ob.orientedBox.halfExtents[1] = shape.halfExtents.y;
        ob.orientedBox.halfExtents[2] = shape.halfExtents.z;
    } else {
        ob.type = DT_OBSTACLE_CYLINDER;
        ob.cylinder.pos[0] = shape.position.x;
        ob.cylinder.pos[1] = shape.position.y;
        ob.cylinder.pos[2] = shape.position.z;
        ob.cylinder.radius = shape.radius;
        ob.cylinder.height = shape.height;
    }
}

// Detour never finishes removing an obstacle that touched no tile, and its slot
// is lost: such shapes are not submitted at all.
bool TouchesTiles(dtTileCache& cache, const NavCarveShape& shape) {
    dtTileCacheObstacle ob;
    FillObstacle(shape, ob);
    float bmin[3], bmax[3];
    cache.getObstacleBounds(&ob, bmin, bmax);
    dtCompressedTileRef tiles[DT_MAX_TOUCHED_TILES];
    int count = 0;
    cache.queryTiles(bmin, bmax, tiles, &count, DT_MAX_TOUCHED_TILES);
    return count > 0;
}

}  // namespace

// Height is ignored. For a box the offset is turned into the box's own axes: at a yaw of 90
// degrees an offset of (0, 1.5) in (x, z) becomes along -1.5, across 0, inside half extents of 2
// by 0.5.
bool NavCarveShape::Covers(glm::vec3 p, float margin) const {
    const glm::vec3 d = p - position;
    if (!box) return d.x * d.x + d.z * d.z <= (radius + margin) * (radius + margin);
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float along = c * d.x - s * d.z;  // box right axis is (cos, -sin) in (x, z)
    const float across = s * d.x + c * d.z;
    return std::abs(along) <= halfExtents.x + margin && std::abs(across) <= halfExtents.z + margin;
}

bool NavCarveShape::CloseTo(const NavCarveShape& other) const {
    return box == other.box && glm::distance(position, other.position) < kMoveTolerance &&
           std::abs(radius - other.radius) < kMoveTolerance && std::abs(height - other.height) < kMoveTolerance &&
           glm::distance(halfExtents, other.halfExtents) < kMoveTolerance && std::abs(yaw - other.yaw) < kTurnTolerance;
}

NavCarver::Carve* NavCarver::FindLive(const void* owner) {
    for (Carve& carve : live_)
        if (carve.owner == owner) return &carve;
    return nullptr;
}

// Queues the carve's obstacle for removal; one never submitted has nothing to remove. The caller
// must then reset or erase the live entry, or two entries would hold the same reference.
void NavCarver::Retire(Carve& carve) {
    if (carve.ref == 0) return;
    Carve old = carve;
    old.owner = nullptr;
    old.removing = false;
    retired_.push_back(old);
}

void NavCarver::Want(const void* owner, const NavCarveShape& shape) {
    Carve* carve = FindLive(owner);
    if (!carve) {
        live_.push_back(Carve{owner, shape});
        return;
    }
    // Compared with the shape last accepted, not the last one asked for, so slow drift adds up:
    // steps of 0.02 units are ignored twice, and the third, at 0.06, moves the hole.
    if (carve->shape.CloseTo(shape)) return;
    Retire(*carve);
    *carve = Carve{owner, shape};
}

void NavCarver::Drop(const void* owner) {
    auto it = std::find_if(live_.begin(), live_.end(), [owner](const Carve& c) { return c.owner == owner; });
    if (it == live_.end()) return;
    // Retire adds to the other list, so `it` stays valid for the erase.
    Retire(*it);
    live_.erase(it);
}

void NavCarver::Reset() {
    retired_.clear();
    // Keeps owner and shape only: old references mean nothing to a new cache, and `refused` and
    // `outside` must be judged afresh.
    for (Carve& carve : live_) carve = Carve{carve.owner, carve.shape};
    cacheBusy_ = false;
}

void NavCarver::RecarveOver(glm::vec3 min, glm::vec3 max) {
    for (Carve& carve : live_) {
        const NavCarveShape& s = carve.shape;
        // 1.42 is just over the square root of 2, so the reach covers a box's corners at any yaw:
        // half extents of 1 and 0.5 give 1.42, while the corner is 1.12 away.
        const float reach = s.box ? 1.42f * std::max(s.halfExtents.x, s.halfExtents.z) : s.radius;
        if (s.position.x + reach < min.x || s.position.x - reach > max.x || s.position.z + reach < min.z ||
            s.position.z - reach > max.z)
            continue;
        Retire(carve);
        carve = Carve{carve.owner, carve.shape};
    }
}

// Returns false only when Detour's request queue is full, which ends the batch. With no obstacle
// slot left the carve is marked refused and the batch goes on.
bool NavCarver::SubmitAdd(dtTileCache& cache, Carve& carve) {
    if (!TouchesTiles(cache, carve.shape)) {
        carve.outside = true;
        return true;
    }
    dtTileCacheObstacle ob;
    FillObstacle(carve.shape, ob);
    const NavCarveShape& s = carve.shape;
    const dtStatus status = s.box ? cache.addBoxObstacle(ob.orientedBox.center, ob.orientedBox.halfExtents, s.yaw, &carve.ref)
                                  : cache.addObstacle(ob.cylinder.pos, s.radius, s.height, &carve.ref);
    if (dtStatusSucceed(status)) return true;
    carve.ref = 0;
    if (status & DT_OUT_OF_MEMORY) carve.refused = true;
    return !(status & DT_BUFFER_TOO_SMALL);
}

// Removals go first and share the limit with additions: 10 removals leave room for 6 new holes.
// Carves outside all tiles use none of it. False means nothing was sent, which lets Step stop
// early.
bool NavCarver::SubmitBatch(dtTileCache& cache) {
    int submitted = 0;
    for (Carve& carve : retired_) {
        if (submitted == kRequestsPerBatch) break;
        if (carve.removing) continue;
        if (dtStatusFailed(cache.removeObstacle(carve.ref))) break;
        carve.removing = true;
        ++submitted;
    }
    for (Carve& carve : live_) {
        if (submitted == kRequestsPerBatch) break;
        if (carve.ref != 0 || carve.refused || carve.outside) continue;
        if (!SubmitAdd(cache, carve)) break;
        if (carve.ref != 0) ++submitted;
    }
    return submitted > 0;
}

void NavCarver::ForgetRemoved(dtTileCache& cache) {
    const size_t before = retired_.size();
    // Detour retires the reference once the tiles under the obstacle are rebuilt, so a failed
    // lookup means the hole is gone.
    std::erase_if(retired_, [&cache](const Carve& c) { return c.removing && !cache.getObstacleByRef(c.ref); });
    if (retired_.size() == before) return;
    for (Carve& carve : live_) carve.refused = false;  // slots came free
}

// Each pass rebuilds at most one tile. With a budget of 4, a batch touching 10 tiles keeps the
// cache busy into the third call, and no new requests go in before it is through.
void NavCarver::Step(dtTileCache& cache, dtNavMesh& mesh, int tileBudget) {
    for (int built = 0; built < std::max(1, tileBudget); ++built) {
        if (!cacheBusy_ && !SubmitBatch(cache)) break;
        bool upToDate = false;
        cache.update(0.0f, &mesh, &upToDate);
        cacheBusy_ = !upToDate;
        ForgetRemoved(cache);
    }
}

// Refused carves count as settled, or a full cache would never be done; IsCarved tells whether one
// owner's hole is really cut.
bool NavCarver::IsDone() const {
    if (cacheBusy_ || !retired_.empty()) return false;
    return std::none_of(live_.begin(), live_.end(),
                        [](const Carve& c) { return c.ref == 0 && !c.refused && !c.outside; });
}

bool NavCarver::IsCarved(const void* owner, dtTileCache& cache) const {
    for (const Carve& carve : live_) {
        if (carve.owner != owner) continue;
        if (carve.outside) return true;  // nothing there to cut
        const dtTileCacheObstacle* ob = carve.ref ? cache.getObstacleByRef(carve.ref) : nullptr;
        // A reference exists as soon as the request is accepted; the processed state comes only
        // after the touched tiles are rebuilt.
        return ob && ob->state == DT_OBSTACLE_PROCESSED;
    }
    return false;
}

// Covers removals not yet submitted as well, including the old place of a hole that moved.
bool NavCarver::IsRemovalPendingAt(glm::vec3 p) const {
    return std::any_of(retired_.begin(), retired_.end(), [p](const Carve& c) { return c.shape.Covers(p, 0.05f); });
}

}  // namespace engine
