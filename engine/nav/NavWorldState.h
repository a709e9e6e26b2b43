#pragma once

// Private to engine/nav (Detour types): only nav .cpp files include it.

#include <cstdint>
#include <memory>
#include <vector>

#include <DetourCrowd.h>

#include "engine/nav/NavBox.h"
#include "engine/nav/NavCarver.h"
#include "engine/nav/NavMeshTiles.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavTileBuilder.h"
#include "engine/nav/NavWorld.h"

namespace engine {

class Component;
class NavAgent;
class NavObstacle;

struct NavCrowdFree {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

/// The fields of a NavObstacle that shape its hole, to notice edits.
struct NavObstacleFields {
    int shape = -1;
    float radius = 0.0f;
    float height = 0.0f;
    glm::vec3 size{0.0f};
    glm::vec3 center{0.0f};

    bool operator==(const NavObstacleFields&) const = default;
};

/// An enabled obstacle and the hole it asked for last. The hole is worked out
/// again only when the object's world version or the obstacle's fields change:
/// most obstacles (standing visitors) stand still for many frames.
struct NavObstacleEntry {
    NavObstacle* obstacle = nullptr;
    NavCarveShape shape;
    bool submitted = false;
    uint64_t placement = UINT64_MAX;  // object's world version when last shaped
    NavObstacleFields fields;         // as last shaped
};

/// An enabled floor or blocker, with its box as last seen: looked at again only
/// when its object's world version or its box fields change.
struct NavVolumeEntry {
    Component* volume = nullptr;
    const glm::vec3* center = nullptr;  // the component's fields
    const glm::vec3* size = nullptr;
    bool blocks = false;
    uint64_t placement = UINT64_MAX;    // object's world version when last seen
    NavBox box;
};

/// The hole `obstacle` asks for now, grown for walkers of `settings`.
NavCarveShape CarveShapeOf(const NavObstacle& obstacle, const NavSettings& settings);

struct NavWorld::State {
    NavSettings settings;
    bool rebuildAll = true;           // settings changed or nothing built yet
    bool registrationChanged = true;  // a floor or blocker came or went
    bool boxesChanged = true;         // seenBoxes differ from what was last compared with builtBoxes
    uint64_t trackedFrame = UINT64_MAX;
    bool warnedNoFloor = false;

    std::vector<NavVolumeEntry> volumes;  // enabled NavFloor and NavBlocker
    std::vector<NavBox> builtBoxes;   // as the mesh was built from them
    std::vector<NavBox> seenBoxes;    // as last seen
    NavGrid grid;
    std::unique_ptr<NavMeshTiles> tiles;

    std::vector<NavObstacleEntry> obstacles;
    NavCarver carver;

    std::vector<NavAgent*> agents;    // enabled, in the order they came
    std::unique_ptr<dtCrowd, NavCrowdFree> crowd;
    std::vector<NavAgent*> agentBySlot;
    uint32_t crowdUpdates = 0;        // so far; agents take turns by it
    float crowdOwed = 0.0f;           // game seconds the crowd has yet to be stepped by
};

}  // namespace engine
