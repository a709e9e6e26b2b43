/*
 * Turns floors, blockers and obstacles into a tiled navigation mesh and keeps it in step with the
 * scene. Volumes register pointers to their live fields; TrackVolumeChanges copies them into a
 * list of world boxes, and EnsureBuilt compares that list with the one the mesh was built from to
 * choose between nothing, some tiles or a whole build. FrameStep must have a mesh before it goes
 * on to carve obstacles, place agents and move the crowd, in that order. All of this shares one
 * State, whose rebuildAll flag stays set until a whole build succeeds.
 */
#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavBlocker.h"
#include "engine/nav/NavFloor.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavWorldState.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// True when the entry's box changed since it was last seen; it is then brought up to date.
bool Refresh(NavVolumeEntry& entry) {
    const SceneObject& object = entry.volume->Object();
    const uint64_t placement = object.WorldVersion();
    // center and size point into the component, so an edited field is noticed here even though the
    // object itself did not move.
    if (placement == entry.placement && *entry.center == entry.box.center && *entry.size == entry.box.size)
        return false;
    entry.placement = placement;
    entry.box = NavBox{object.LocalToWorld(), *entry.center, *entry.size, entry.blocks};
    return true;
}

// Blockers are skipped, since ground exists only where there is a floor. Without a floor the
// result is false and min and max are left unwritten, so callers must test it first.
bool FloorBounds(const std::vector<NavBox>& boxes, glm::vec3& min, glm::vec3& max) {
    bool any = false;
    for (const NavBox& box : boxes) {
        if (box.blocks) continue;
        glm::vec3 lo, hi;
        box.Bounds(lo, hi);
        min = any ? glm::min(min, lo) : lo;
        max = any ? glm::max(max, hi) : hi;
        any = true;
    }
    return any;
}

NavGrid GridOver(const NavSettings& settings, glm::vec3 min, glm::vec3 max) {
    NavGrid grid;
    grid.tileWorldSize = static_cast<float>(settings.tileSize) * settings.cellSize;
    grid.origin = glm::vec2(min.x, min.z);
    grid.tilesX = std::max(1, static_cast<int>(std::ceil((max.x - min.x) / grid.tileWorldSize)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil((max.z - min.z) / grid.tileWorldSize)));
    return grid;
}

bool Contains(const std::vector<NavBox>& boxes, const NavBox& box) {
    return std::find(boxes.begin(), boxes.end(), box) != boxes.end();
}

// The order counts: cellSize is raised above zero before the border divides by it, and cellHeight
// before it serves as the least agentHeight.
NavSettings Sanitised(NavSettings s) {
    s.cellSize = std::max(s.cellSize, 0.01f);
    s.cellHeight = std::max(s.cellHeight, 0.01f);
    s.agentRadius = std::max(s.agentRadius, 0.0f);
    s.agentHeight = std::max(s.agentHeight, s.cellHeight);
    s.agentClimb = std::max(s.agentClimb, 0.0f);
    s.maxSlope = std::clamp(s.maxSlope, 0.0f, 90.0f);
    // A tile and its border must fit Detour's byte-sized layer edge.
    const int border = static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
    // With radius 0.5 and cells of 0.25 the border is 2 + 3 = 5 cells and the limit 250 - 10 =
    // 240. The inner max keeps the upper limit from falling below 16, which std::clamp requires.
    s.tileSize = std::clamp(s.tileSize, 16, std::max(16, 250 - 2 * border));
    s.tileRebuildsPerFrame = std::max(s.tileRebuildsPerFrame, 1);
    return s;
}

}  // namespace

NavWorld::NavWorld(Scene& scene) : scene_(scene), state_(std::make_unique<State>()) {}

NavWorld::~NavWorld() {
    // Agents outliving the system (never in practice: objects go first) must not point here.
    for (NavAgent* agent : state_->agents) {
        agent->world_ = nullptr;
        agent->slot_ = -1;
    }
}

const NavSettings& NavWorld::Settings() const { return state_->settings; }

void NavWorld::SetSettings(const NavSettings& settings) {
    // Compared after clamping, so out-of-range input that clamps to the current values costs no
    // rebuild. Otherwise the work is only marked here and done by the next EnsureBuilt.
    const NavSettings sane = Sanitised(settings);
    if (sane == state_->settings) return;
    state_->settings = sane;
    state_->rebuildAll = true;
    // A placement no object is expected to have makes TrackObstacles work out each shape again,
    // though no obstacle moved.
    for (NavObstacleEntry& entry : state_->obstacles) entry.placement = UINT64_MAX;  // holes grow with the agent radius
}

bool NavWorld::Build() {
    // Gets past the once-a-frame check in TrackVolumeChanges, so edits made earlier in this frame
    // are included, and unusable boxes are reported again.
    state_->registrationChanged = true;
    TrackVolumeChanges();
    return BuildAll();
}

bool NavWorld::IsBuilt() const { return state_->tiles != nullptr; }
size_t NavWorld::TileCount() const { return state_->tiles ? state_->tiles->TileCount() : 0; }
size_t NavWorld::PolygonCount() const { return state_->tiles ? state_->tiles->PolygonCount() : 0; }
size_t NavWorld::AgentCount() const { return state_->agents.size(); }
bool NavWorld::IsCarvingDone() const { return state_->carver.IsDone(); }

// --- registration -----------------------------------------------------------------

void NavWorld::AddVolume(Component& volume, const glm::vec3& center, const glm::vec3& size, bool blocks) {
    NavVolumeEntry entry;
    entry.volume = &volume;
    // Only addresses are kept, so the component's fields must stay in place until RemoveVolume.
    // The box itself is filled in by the next TrackVolumeChanges.
    entry.center = &center;
    entry.size = &size;
    entry.blocks = blocks;
    state_->volumes.push_back(entry);
    state_->registrationChanged = true;
}

void NavWorld::RemoveVolume(Component& volume) {
    std::erase_if(state_->volumes, [&](const NavVolumeEntry& e) { return e.volume == &volume; });
    state_->registrationChanged = true;
}

void NavWorld::AddObstacle(NavObstacle& obstacle) {
    NavObstacleEntry entry;
    entry.obstacle = &obstacle;
    state_->obstacles.push_back(entry);
}

void NavWorld::RemoveObstacle(NavObstacle& obstacle) {
    std::erase_if(state_->obstacles, [&](const NavObstacleEntry& e) { return e.obstacle == &obstacle; });
    // TrackObstacles looks at listed entries only and would not notice one that is gone, so the
    // carver is told here.
    state_->carver.Drop(&obstacle);
}

bool NavWorld::IsCarved(const NavObstacle& obstacle) const {
    return state_->tiles && state_->carver.IsCarved(&obstacle, state_->tiles->Cache());
}

// --- building ---------------------------------------------------------------------

bool NavWorld::EnsureBuilt() {
    TrackVolumeChanges();
    // Comes before the tile-wise path, which needs an existing mesh and grid; BuildAll clears the
    // flag only once both are in place.
    if (state_->rebuildAll) return BuildAll();
    if (state_->boxesChanged) {
        state_->boxesChanged = false;
        // A box that moved and came back before this check leaves both lists equal, and no tile is
        // touched.
        if (state_->seenBoxes != state_->builtBoxes) RebuildChangedTiles();
    }
    return state_->tiles != nullptr;
}

// Once per frame (and at once after a floor or blocker came or went): the box
// list is made again only when a box came, went or changed.
void NavWorld::TrackVolumeChanges() {
    State& s = *state_;
    const uint64_t frame = scene_.Time().frameCount;
    if (!s.registrationChanged && s.trackedFrame == frame) return;
    // Read before the flag is cleared. Unusable boxes are logged only after a registration change,
    // otherwise a moving one would log every frame.
    const bool report = s.registrationChanged;
    s.trackedFrame = frame;
    s.registrationChanged = false;
    bool changed = report;
    // The |= calls Refresh for every entry; a short-circuiting || would stop at the first change
    // and leave later boxes out of date.
    for (NavVolumeEntry& entry : s.volumes) changed |= Refresh(entry);
    if (!changed) return;
    s.boxesChanged = true;
    s.seenBoxes.clear();
    for (const NavVolumeEntry& entry : s.volumes) {
        if (entry.box.IsUsable())
            s.seenBoxes.push_back(entry.box);
        else if (report)
            Log::Warning("navigation: '" + entry.volume->Object().Path() + "' " +
                         std::string(entry.volume->Type().name) + " has an empty or invalid box and is left out");
    }
}

bool NavWorld::BuildAll() {
    State& s = *state_;
    // Taken apart from the top down: agents leave the crowd while it exists, and the crowd goes
    // before the mesh it walks on.
    for (NavAgent* agent : s.agents) UnplaceAgent(*agent);
    s.crowd.reset();
    s.tiles.reset();
    // Every early return below leaves this set, so the next step or query tries again.
    s.rebuildAll = true;
    glm::vec3 min, max;
    if (!FloorBounds(s.seenBoxes, min, max)) {
        if (!s.agents.empty() && !s.warnedNoFloor)
            Log::Warning("navigation: scene '" + scene_.Name() + "' has agents but no usable NavFloor");
        // As failed builds are retried, this keeps the warning to one while agents remain; once
        // there are none, it may be given again.
        s.warnedNoFloor = !s.agents.empty();
        return false;
    }
    s.grid = GridOver(s.settings, min, max);
    // Filled as a local and handed over at the end, so a failed Init leaves no half-made mesh in
    // the state.
    auto tiles = std::make_unique<NavMeshTiles>();
    if (!tiles->Init(s.settings, s.grid)) {
        Log::Warning("navigation: scene '" + scene_.Name() + "' is too large for its mesh settings");
        return false;
    }
    const NavTileBuilder builder(s.settings, s.grid);
    // An incomplete tile is only reported; the mesh is still put to use and the build counts as a
    // success.
    bool complete = true;
    for (int tz = 0; tz < s.grid.tilesZ; ++tz)
        for (int tx = 0; tx < s.grid.tilesX; ++tx) complete &= tiles->SetTile(tx, tz, builder.Build(tx, tz, s.seenBoxes));
    if (!complete)
        Log::Warning("navigation: scene '" + scene_.Name() + "' has more storeys over one spot than the mesh keeps");
    s.tiles = std::move(tiles);
    s.builtBoxes = s.seenBoxes;
    s.rebuildAll = false;
    s.carver.Reset();
    return true;
}

// Every box that came, went or changed marks the tiles it reaches, old place and new.
std::vector<bool> NavWorld::ChangedTiles(float margin) const {
    const State& s = *state_;
    std::vector<bool> dirty(static_cast<size_t>(s.grid.tilesX * s.grid.tilesZ), false);
    auto mark = [&](const NavBox& box) {
        glm::vec3 lo, hi;
        glm::ivec2 first, last;
        box.Bounds(lo, hi);
        if (!s.grid.TileRange(lo, hi, margin, first, last)) return;
        for (int tz = first.y; tz <= last.y; ++tz)
            for (int tx = first.x; tx <= last.x; ++tx) dirty[static_cast<size_t>(tz * s.grid.tilesX + tx)] = true;
    };
    for (const NavBox& box : s.builtBoxes)
        if (!Contains(s.seenBoxes, box)) mark(box);
    for (const NavBox& box : s.seenBoxes)
        if (!Contains(s.builtBoxes, box)) mark(box);
    return dirty;
}

void NavWorld::RebuildChangedTiles() {
    State& s = *state_;
    glm::vec3 min, max;
    // Floors that shrink keep the old grid; only growth past its edge or the loss of every floor
    // leads to a whole build.
    if (!FloorBounds(s.seenBoxes, min, max) || !s.grid.Covers(min, max)) {
        BuildAll();  // the floors outgrew the grid (or are gone)
        return;
    }
    const NavTileBuilder builder(s.settings, s.grid);
    // The margin is the builder's border: a tile also looks at geometry just outside its square,
    // so a box near an edge changes the neighbour too.
    const std::vector<bool> dirty = ChangedTiles(builder.BorderWorldSize());
    for (int tz = 0; tz < s.grid.tilesZ; ++tz)
        for (int tx = 0; tx < s.grid.tilesX; ++tx) {
            if (!dirty[static_cast<size_t>(tz * s.grid.tilesX + tx)]) continue;
            s.tiles->SetTile(tx, tz, builder.Build(tx, tz, s.seenBoxes));
            // Detour ties obstacles to the tiles they were carved into.
            const glm::vec2 corner = s.grid.origin + glm::vec2(tx, tz) * s.grid.tileWorldSize;
            s.carver.RecarveOver(glm::vec3(corner.x, 0.0f, corner.y),
                                 glm::vec3(corner.x + s.grid.tileWorldSize, 0.0f, corner.y + s.grid.tileWorldSize));
        }
    s.builtBoxes = s.seenBoxes;
}

// --- obstacles --------------------------------------------------------------------

namespace {

// Heading about the vertical axis: forward +Z gives 0 and +X gives a quarter turn. Pitch and roll
// are dropped, so a tilted box is carved upright.
float YawOf(const SceneObject& object) {
    const glm::vec3 forward = object.Forward();
    return std::atan2(forward.x, forward.z);
}

}  // namespace

// The hole an obstacle cuts: grown by the agent radius so that walkers' centres
// stay that far from it, and sunk by a step so that it reaches the floor polygons
// however the floor height was rounded.
NavCarveShape CarveShapeOf(const NavObstacle& obstacle, const NavSettings& settings) {
    const SceneObject& object = obstacle.Object();
    // Absolute values, so that a mirrored object does not get negative sizes.
    const glm::vec3 scale = glm::abs(object.LossyScale());
    const glm::vec3 middle = object.TransformPoint(obstacle.center);
    const float sink = settings.agentClimb + settings.cellHeight;
    NavCarveShape shape;
    if (obstacle.shape == NavObstacleShape::Box) {
        shape.box = true;
        shape.halfExtents = glm::max(obstacle.size * scale * 0.5f, glm::vec3(0.0f));
        shape.halfExtents += glm::vec3(settings.agentRadius, sink * 0.5f, settings.agentRadius);
        // Half the sink is added to the half height and taken off the centre, so only the bottom
        // moves: a box from 0 to 2 with sink 0.5 gets half height 1.25 around 0.75, which is -0.5
        // to 2.
        shape.position = middle - glm::vec3(0.0f, sink * 0.5f, 0.0f);
        shape.yaw = YawOf(object);
        return shape;
    }
    const float height = std::max(obstacle.height, 0.0f) * scale.y;
    // A circle cannot stretch along one axis, so the wider of the two horizontal scales is used.
    shape.radius = std::max(obstacle.radius, 0.0f) * std::max(scale.x, scale.z) + settings.agentRadius;
    shape.height = height + sink;
    // Here the position is the foot of the cylinder, not its middle: middle 1, height 2 and sink
    // 0.5 give a foot at -0.5 and a top at 2.
    shape.position = middle - glm::vec3(0.0f, height * 0.5f + sink, 0.0f);
    return shape;
}

void NavWorld::TrackObstacles() {
    for (NavObstacleEntry& entry : state_->obstacles) {
        const NavObstacle& obstacle = *entry.obstacle;
        const uint64_t placement = obstacle.Object().WorldVersion();
        const NavObstacleFields fields{static_cast<int>(obstacle.shape), obstacle.radius, obstacle.height, obstacle.size,
                                       obstacle.center};
        if (entry.submitted && placement == entry.placement && fields == entry.fields) continue;
        entry.placement = placement;
        entry.fields = fields;
        const NavCarveShape shape = CarveShapeOf(obstacle, state_->settings);
        // entry.shape stays the last one submitted, so slow drift adds up against it until the
        // difference is large enough to carve again.
        if (entry.submitted && entry.shape.CloseTo(shape)) continue;
        entry.shape = shape;
        entry.submitted = true;
        state_->carver.Want(entry.obstacle, shape);
    }
}

// --- steps --------------------------------------------------------------------------

void NavWorld::FixedStep(float /*seconds*/) { EnsureBuilt(); }

void NavWorld::FrameStep(float seconds) {
    if (!EnsureBuilt()) return;
    TrackObstacles();
    state_->carver.Step(state_->tiles->Cache(), state_->tiles->Mesh(), state_->settings.tileRebuildsPerFrame);
    FollowMovedObjects();
    PlaceWaitingAgents();
    ApplyAgentParameters();
    // Everything above also runs at zero seconds, so a paused scene still gets its mesh, holes and
    // newly enabled agents.
    if (seconds <= 0.0f) return;  // time stands still: nobody moves
    StepCrowd(seconds);
    WriteBackAgents(seconds);
}

}  // namespace engine
