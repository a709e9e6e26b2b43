#pragma once

// Private to engine/nav (Detour types): only nav .cpp files include it.

#include <vector>

#include <DetourTileCache.h>
#include <glm/vec3.hpp>

namespace engine {

/// A hole to cut, in world units, already grown by the agent radius.
struct NavCarveShape {
    bool box = false;             ///< Box (centre, half extents, yaw) or cylinder (base, radius, height).
    glm::vec3 position{0.0f};     ///< Cylinder: bottom centre; box: centre.
    float radius = 0.0f;          ///< Cylinder radius, units.
    float height = 0.0f;          ///< Cylinder height, units.
    glm::vec3 halfExtents{0.0f};  ///< Box half edges, units.
    float yaw = 0.0f;             ///< Box turn about +Y, radians.

    bool operator==(const NavCarveShape&) const = default;
    /// True when `p` (x, z) lies inside the outline grown by `margin` units.
    bool Covers(glm::vec3 p, float margin = 0.0f) const;
    /// True when the difference to `other` is too small to be worth re-carving.
    bool CloseTo(const NavCarveShape& other) const;
};

/// Keeps the tile cache's obstacles in line with what the scene wants carved,
/// a bounded number of tile rebuilds per frame. Requests go in small batches
/// only when the cache is idle, since Detour silently skips tiles beyond its
/// fixed per-update list.
class NavCarver {
public:
    /// One carve, live (wanted) or retired (being taken out).
    struct Carve {
        const void* owner = nullptr;  ///< Who wants it; null once retired.
        NavCarveShape shape;
        dtObstacleRef ref = 0;        ///< In the tile cache; 0 while waiting.
        bool removing = false;        ///< Removal submitted.
        bool refused = false;         ///< The cache was full; retried after a removal.
        bool outside = false;         ///< Touches no tile; nothing to carve there.
    };

    /// Carves `shape` for `owner`, or moves its hole there.
    void Want(const void* owner, const NavCarveShape& shape);
    /// Takes `owner`'s hole out.
    void Drop(const void* owner);
    /// After a new tile cache: every live carve is carved again, retired ones are forgotten.
    void Reset();
    /// After the tiles over [min, max] were rebuilt: carves there are carved again.
    void RecarveOver(glm::vec3 min, glm::vec3 max);
    /// Submits requests and rebuilds up to `tileBudget` tiles. [Limit: >= 1]
    void Step(dtTileCache& cache, dtNavMesh& mesh, int tileBudget);
    /// True when the cache holds exactly the live carves.
    bool IsDone() const;
    /// True once `owner`'s hole is cut into the mesh.
    bool IsCarved(const void* owner, dtTileCache& cache) const;
    /// True while a hole covering `p` (x, z) is on its way out.
    bool IsRemovalPendingAt(glm::vec3 p) const;

    const std::vector<Carve>& Live() const { return live_; }
    const std::vector<Carve>& Retired() const { return retired_; }

private:
    Carve* FindLive(const void* owner);
    void Retire(Carve& carve);
    bool SubmitBatch(dtTileCache& cache);
    bool SubmitAdd(dtTileCache& cache, Carve& carve);
    void ForgetRemoved(dtTileCache& cache);

    std::vector<Carve> live_;
    std::vector<Carve> retired_;
    bool cacheBusy_ = false;
};

}  // namespace engine
