#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneSystem.h"
#include "engine/nav/NavSettings.h"

namespace engine {

class Component;
class NavAgent;
class NavBlocker;
class NavFloor;
class NavObstacle;
class Scene;

/// What DumpTopView draws and where the text dump goes.
struct NavDumpOptions {
    float pixelsPerUnit = 20.0f;  ///< Image scale, pixels per unit; large scenes are scaled down to fit 4096 px. [Limit: > 0]
    float margin = 1.0f;          ///< Border around the drawn area, units. [Limit: >= 0]
    std::string textPath;         ///< Also writes DumpText() to this file when not empty.
    /// Extra shapes drawn on top, e.g. trigger volumes: each a convex polygon in
    /// the world's top view, corners as (x, z).
    std::vector<std::vector<glm::vec2>> triggerOutlines;
};

/// The navigation of one scene: a tiled mesh built with Recast from every active
/// NavFloor and NavBlocker, obstacles carved into it at run time, the crowd that
/// moves the NavAgents, and queries for the player's own movement.
///
/// The mesh is built on the system's first fixed or frame step, by Build(), or by
/// the first query, whichever comes first; later changes to floors and blockers
/// rebuild the tiles they touch on the next step or query. Frame step order:
/// rebuild what changed, carve obstacles, place new agents, move the crowd on game
/// time (at most 30 crowd steps a game second), then put the agents' objects where
/// their agents are (between two crowd steps, carried on along their velocities).
class NavWorld : public SceneSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Navigation;  ///< its place in the frame loop
    explicit NavWorld(Scene& scene);
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    /// The mesh parameters in use.
    const NavSettings& Settings() const;
    /// Replaces the mesh parameters; the mesh is rebuilt from scratch on next use.
    void SetSettings(const NavSettings& settings);

    /// Builds the whole mesh now from all active floors and blockers. Returns false
    /// (and leaves no mesh) when there is no usable floor.
    bool Build();
    /// True while a mesh exists.
    bool IsBuilt() const;

    /// The mesh point nearest `point` (world) into `out`; false when there is no mesh.
    /// Points above or below a floor find it before anything further to the side.
    bool NearestPoint(glm::vec3 point, glm::vec3* out);
    /// Where a walker starting at `from` ends up heading for `to` (world): it slides
    /// along walls and never passes through them; `from` off the mesh is first moved
    /// to the nearest mesh point. For short steps (a frame's movement); returns
    /// `from` when there is no mesh.
    glm::vec3 MoveAlongSurface(glm::vec3 from, glm::vec3 to);
    /// Plans a walk from `from` to `to` (both taken to the nearest mesh point); the
    /// corners of the way go into `corners` when given, ending at `to` or, when it
    /// cannot be reached, at the nearest reachable point. Returns true when `to`
    /// can be reached.
    bool FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>* corners = nullptr);
    /// True when a walker at `from` can reach `to` (both taken to the nearest mesh point).
    bool IsReachable(glm::vec3 from, glm::vec3 to);

    /// Writes a PNG top view (+X right, +Z up) of the walkable polygons, blockers,
    /// obstacles (filled when carved, outlined when not yet or no longer), agents
    /// and their destinations. Returns false when nothing could be drawn or written.
    bool DumpTopView(const std::string& pngPath, const NavDumpOptions& options = {});
    /// A text summary: parameters, tiles, polygons, volumes, obstacles and agents.
    std::string DumpText();

    /// Mesh tiles holding polygons.
    size_t TileCount() const;
    /// Walkable polygons over all tiles.
    size_t PolygonCount() const;
    /// Agents enabled (placed on the mesh or waiting to be).
    size_t AgentCount() const;
    /// True when every obstacle change has been carved into the mesh.
    bool IsCarvingDone() const;

    /// Builds the mesh if it is still missing or floors and blockers changed.
    void FixedStep(float seconds) override;
    /// Rebuilds what changed, carves, places agents and moves the crowd by `seconds` of game time.
    void FrameStep(float seconds) override;

private:
    friend class NavAgent;
    friend class NavBlocker;
    friend class NavFloor;
    friend class NavObstacle;
    struct State;

    // Registration, called by the components' OnEnable / OnDisable.
    void AddVolume(Component& volume, const glm::vec3& center, const glm::vec3& size, bool blocks);
    void RemoveVolume(Component& volume);
    void AddObstacle(NavObstacle& obstacle);
    void RemoveObstacle(NavObstacle& obstacle);
    bool IsCarved(const NavObstacle& obstacle) const;
    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);

    // Agent services.
    bool RequestDestination(NavAgent& agent, glm::vec3 target);
    void StopAgent(NavAgent& agent, bool stopped);
    void ClearDestination(NavAgent& agent);
    void WarpAgent(NavAgent& agent, glm::vec3 position);
    bool AgentPathPending(const NavAgent& agent) const;
    bool AgentHasPath(const NavAgent& agent) const;
    float AgentRemainingDistance(const NavAgent& agent) const;
    glm::vec3 AgentVelocity(const NavAgent& agent) const;

    // Steps.
    bool EnsureBuilt();
    bool BuildAll();
    void TrackVolumeChanges();
    std::vector<bool> ChangedTiles(float margin) const;
    void RebuildChangedTiles();
    void TrackObstacles();
    void PlaceWaitingAgents();
    bool PlaceAgent(NavAgent& agent, bool mayWait);
    void UnplaceAgent(NavAgent& agent);
    void ReplaceAllAgents();
    void FollowMovedObjects();
    bool CreateCrowd(int capacity);
    void ApplyAgentParameters();
    void NoteApplied(NavAgent& agent, float appliedSpeed);
    void StepCrowd(float seconds);
    void FitToNeighbours();
    void ReviveLostAgents();
    void WriteBackAgents(float seconds);
    void SendToDestination(NavAgent& agent);
    void CheckArrival(NavAgent& agent);
    void CheckProgress(NavAgent& agent, float seconds);
    void RetryUnreachedGoal(NavAgent& agent, float seconds);
    void StepAside(NavAgent& agent);
    void FaceWalkingDirection(NavAgent& agent, glm::vec3 velocity, float seconds);

    Scene& scene_;
    std::unique_ptr<State> state_;
};

}  // namespace engine

// Design notes
//
// Mesh. Floors are rasterized as boxes whose upward faces are walkable; blockers
// as solid columns (their faces too, so walls thinner than a cell stay solid),
// added after the floors so that their tops never merge into walkable ground.
// Walkable area is eroded by the agent radius; obstacles are grown by it when
// carved. Tiles of 32 cells of 0.1 units (3.2 units; a NavMeshSettings may set
// others) keep one tile rebuild under a millisecond; at most
// `tileRebuildsPerFrame` are rebuilt per frame.
//
// Standing visitors. The game switches a standing visitor's NavAgent off and its
// NavObstacle on: the hole is carved through the tile cache, so walkers plan
// around the visitor rather than only steering past. Measured in bench/NavBench
// against keeping stopped agents in the crowd, carving costs a few tenths of a
// millisecond per frame more at 50 stops and starts a second. An agent switched
// on inside a hole that is still being removed waits for it instead of jumping.
//
// Walking. Agents aim at the nearest point they can reach (a full search, not
// the crowd's short one). On the last two radii of the walk they drop obstacle
// avoidance and separation: both keep an agent off the mesh's edge, where many
// destinations lie; collisions still push others aside. After arrival the
// destination stays the crowd's goal, so a visitor pushed off its spot steps
// back onto it.
//
// Jams. An agent that makes no progress for 1.5 s walks straight on (no
// avoidance) for 1.5 s; after another 1.5 s without progress it steps aside for
// 0.6 s, to its right unless a wall leaves no room there, and plans its way
// again; then straight again, and so on. Walking straight gets past a neighbour
// beside the way; two agents nose to nose only push into each other, and the
// step to each one's right parts them. (With walking straight alone, and its time
// counted as time without progress, long runs held head-on pairs for minutes.)
//
// Crowd cost. Velocity sampling is most of a crowd's cost, so an agent samples
// only while a neighbour found at the last update is on a collision course with
// it (22 samples, not Detour's 75); the rest follow their corridors, and
// collisions still push. Each agent's neighbour search is narrowed to its six
// nearest where the crowd is dense, and agents look for short cuts along their
// corridors in turns, one update in eight. Scenes that carve rarely may use
// larger tiles (NavMeshSettings): fewer polygons to plan and steer over. In the
// crowd scene (bench/crowd_scene.py, 1,000 agents) this halves the frame, and
// with a coarse neighbour grid give-ups fall from about 440 to under 20. The
// crowd steps at most 30 times a game second (every other frame at 60 Hz); in
// between, each object walks on along its agent's velocity, so it moves every
// frame and stands where the agent would be. That takes another 40% off the
// crowd scene's frame and an eighth off a peak frame of the complex; arrivals,
// jams and give-ups stay as they were (they are checked every frame). The walls velocity sampling
// steers clear of are looked for within five radii, not the whole neighbour
// reach: a peak frame of the complex costs a fifth less. Most of what is left is Detour's
// own work per agent and step: the corners ahead along the corridor, the
// neighbour grid, the local walls and velocity sampling.
