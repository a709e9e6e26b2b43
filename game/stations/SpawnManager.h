#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/areas/StationList.h"

namespace game {

class Bed;
class Block;
class Customer;
class Officer;

/// Brings visitors into the complex, paced by the free officers of the ticket
/// counter and the free seats of the check-in lobby, and answers questions that
/// span areas: the rooms' free beds, the rooms waiting for cleaning, and which
/// area needs the player most. Its children are the inactive visitor templates.
class SpawnManager final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SpawnManager";
    /// Scene fields: ticketCounterBlock, immigrationBlock, checkinLobbyBlock, firstAidBlock, restaurantBlock, rooms.
    static void RegisterFields(engine::Fields<SpawnManager>& f);

    /// The spawner published in `scene`; null when the scene has none.
    static SpawnManager* In(const engine::Scene& scene) { return scene.Published<SpawnManager>(); }

    /// Game seconds from scene start to the first spawn step.
    static constexpr double kFirstSpawnDelay = 0.5;
    /// Game seconds between two spawn steps.
    static constexpr double kSpawnPeriod = 1.5;

    engine::Ref<Block> ticketCounterBlock;    ///< its free officers gate spawning
    engine::Ref<Block> immigrationBlock;      ///< the police desks
    engine::Ref<Block> checkinLobbyBlock;     ///< its free seats gate spawning
    engine::Ref<Block> firstAidBlock;         ///< first-aid seats
    engine::Ref<Block> restaurantBlock;       ///< restaurant tables
    std::vector<engine::Ref<Block>> rooms;    ///< hotel rooms, in order
    StationList<Bed, SpawnManager> roomsWaitingToClean;  ///< hotel beds whose room waits for cleaning; read only

    /// A new list: every room's free beds, rooms in order.
    std::vector<engine::Ref<Bed>> GetWaitingBedsOfRooms() const;
    /// Takes `bed` out of every room's free beds; nothing when no room holds it.
    void RemoveBedFromfRooms(const Bed* bed);
    /// Hotel bed `bed` waits for its room to be cleaned (its area no longer lists it).
    void AddRoomToClean(Bed* bed);
    /// The room of `bed` was cleaned; nothing when it was not waiting.
    void RemoveCleanedRoom(const Bed* bed);
    /// The indicator name of the most urgent area ("Hotel", restaurant or ticket counter name), or "".
    std::string GetBlockIndicator() const;
    /// The number of things waiting under indicator name `blockName`; 0 for any other name.
    int32_t GetIndicatorValueByBlockName(std::string_view blockName) const;
    /// A remade visitor from the first template at `position` (world), unrotated; null without templates.
    Customer* SpawnAt(glm::vec3 position);
    /// A visitor from a random template, sent to `targetOfficer`.
    Customer* Spawn(Officer* targetOfficer);
    /// Visitors made so far by Spawn and SpawnAt.
    int64_t SpawnedCount() const { return spawned_; }
    /// Visitors made here that have been removed from the scene since.
    int64_t DestroyedCount() const { return destroyed_; }
    /// Visits that ended with a paid service at a bed, table, room or fast-food seat.
    int64_t ServedCount() const { return served_; }
    /// Visitors made here and still in the scene (walking, standing or vanished but not yet removed).
    int64_t AliveCount() const { return spawned_ - destroyed_; }
    /// Counts one visitor made here as removed; called by the visitor itself.
    void NoteVisitorGone() { ++destroyed_; }
    /// Counts one visit that ended with a paid service.
    void NoteVisitServed() { ++served_; }

    /// Publishes itself in the scene.
    void OnCreate() override;
    /// Starts the spawn loop.
    void OnStart() override;
    /// Withdraws itself.
    void OnDestroy() override;

private:
    engine::Routine StartSpawn();
    void SpawnStep();
    Customer* Copy(const engine::SceneObject& templ, glm::vec3 position, glm::vec3 euler);
    int32_t RestaurantWaiting() const;

    int64_t spawned_ = 0;
    int64_t destroyed_ = 0;
    int64_t served_ = 0;
};

}  // namespace game
