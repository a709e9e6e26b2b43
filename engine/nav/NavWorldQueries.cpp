/*
 * Answers position, movement and path queries on the navigation mesh. Each query has EnsureBuilt
 * succeed before it touches the tiles, then snaps its starting position to a polygon and a point
 * on it, which the Detour calls take as input. Reachability is a path query that stops before any
 * corners are computed.
 */
#include <cmath>

#include "engine/nav/NavWorld.h"
#include "engine/nav/NavWorldState.h"

namespace engine {
namespace {

constexpr int kMaxVisited = 32;    // polygons one step of surface movement may cross
constexpr int kMaxPath = 1024;     // polygons
constexpr int kMaxCorners = 256;

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool NavWorld::NearestPoint(glm::vec3 point, glm::vec3* out) {
    if (!EnsureBuilt()) return false;
    dtPolyRef ref = 0;
    glm::vec3 nearest;
    if (!state_->tiles->FindNearestAnywhere(point, &ref, &nearest)) return false;
    if (out) *out = nearest;
    return true;
}

glm::vec3 NavWorld::MoveAlongSurface(glm::vec3 from, glm::vec3 to) {
    // Without a finite target or a mesh, the caller gets `from` back unsnapped.
    if (!IsFinite(to) || !EnsureBuilt()) return from;
    const NavMeshTiles& tiles = *state_->tiles;
    dtPolyRef startRef = 0;
    glm::vec3 start;
    if (!tiles.FindNearestAnywhere(from, &startRef, &start)) return from;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    // With at least one visited polygon, the index `visitedCount - 1` below is valid; otherwise
    // the snapped start is the answer.
    if (dtStatusFailed(tiles.Query().moveAlongSurface(startRef, &start.x, &to.x, &tiles.Filter(), result, visited,
                                                      &visitedCount, kMaxVisited)) ||
        visitedCount == 0)
        return start;
    // The slide happens in the top view; the height comes from the polygon it ends on.
    float height = result[1];
    if (dtStatusSucceed(tiles.Query().getPolyHeight(visited[visitedCount - 1], result, &height))) result[1] = height;
    return glm::vec3(result[0], result[1], result[2]);
}

bool NavWorld::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>* corners) {
    // Cleared ahead of the early returns, so a failed query leaves no old corners behind.
    if (corners) corners->clear();
    if (!EnsureBuilt()) return false;
    const NavMeshTiles& tiles = *state_->tiles;
    dtPolyRef startRef = 0, endRef = 0;
    glm::vec3 start, end;
    if (!tiles.FindNearestAnywhere(from, &startRef, &start) || !tiles.FindNearestAnywhere(to, &endRef, &end))
        return false;
    dtPolyRef reachRef = 0;
    glm::vec3 reach;
    tiles.NearestReachable(startRef, start, endRef, end, &reachRef, &reach);
    // Compares polygons, not positions: a `to` off the mesh counts as reached when the polygon it
    // snapped to is. On false, the corners lead to `reach` instead.
    const bool reached = reachRef == endRef;
    if (!corners) return reached;
    dtPolyRef path[kMaxPath];
    int count = 0;
    tiles.Query().findPath(startRef, reachRef, &start.x, &reach.x, &tiles.Filter(), path, &count, kMaxPath);
    float points[kMaxCorners * 3];
    int pointCount = 0;
    tiles.Query().findStraightPath(&start.x, &reach.x, path, count, points, nullptr, nullptr, &pointCount, kMaxCorners);
    // Three floats per corner: corner 2 is read from points[6] to points[8].
    for (int i = 0; i < pointCount; ++i) corners->emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    return reached;
}

bool NavWorld::IsReachable(glm::vec3 from, glm::vec3 to) { return FindPath(from, to, nullptr); }

}  // namespace engine
