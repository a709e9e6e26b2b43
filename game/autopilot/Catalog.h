#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Scene;
}

namespace game {
class Bed;
class Block;
class Clean;
class Manufacture;
class ObjectLock;
class Officer;
class ServerRack;
class SittingTrigger;
}  // namespace game

namespace game::autopilot {

/// The fixed furniture of a game scene, gathered once: stations, locks, stands,
/// the server room's machines and racks, bins and hire pads, shown or not yet. Visitors come and go and are not in it.
struct Catalog {
    /// Gathers everything below the roots of `scene`.
    explicit Catalog(const engine::Scene& scene);

    std::vector<engine::Ref<Officer>> officers;
    std::vector<engine::Ref<Bed>> beds;
    std::vector<engine::Ref<SittingTrigger>> seats;
    std::vector<engine::Ref<Clean>> cleans;
    std::vector<engine::Ref<ObjectLock>> locks;
    std::vector<engine::Ref<Block>> areas;
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> stands;  ///< by kind ("Passport")
    std::vector<engine::Ref<engine::SceneObject>> bins;
    std::vector<engine::Ref<engine::SceneObject>> hirePads;
    std::vector<engine::Ref<ServerRack>> racks;
    std::vector<engine::Ref<Manufacture>> makers;
    std::vector<engine::Ref<engine::SceneObject>> payPads;  ///< every lock and bed pad, and the server machine's

    /// True while the scene it was gathered from still stands (a reload makes a new one).
    bool Alive() const;
};

}  // namespace game::autopilot
