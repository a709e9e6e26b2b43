#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/core/Kinds.h"
#include "game/core/VisitorLook.h"

namespace engine {
class Animator;
class NavAgent;
class NavObstacle;
class SceneObject;
}  // namespace engine

namespace game {

class Officer;
class Police;
class SpawnManager;

/// A visitor walking through the complex. It reserves a free station by taking it
/// out of its area's free list, walks there, and hands itself over when it enters
/// the station's volume with the matching key; stations that take it in make it
/// vanish and later release a remade visitor (SpawnManager::SpawnAt).
class Customer final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Customer";
    /// Scene fields: exitTargets, myAgent, navObstacle, anim, issueTypeRoot, toothBuddies, virus, skeletal, backPackRoot.
    static void RegisterFields(engine::Fields<Customer>& f);

    /// Which service a visitor is headed for; also a seat's kind.
    using CustomerType = game::CustomerType;

    /// `status` with no open issue.
    static constexpr int32_t kNoIssue = -1;
    /// `status` of a visitor held at a police desk.
    static constexpr int32_t kSecurityIssue = 3;
    /// `status` of a visitor waiting for a passport at the ticket counter.
    static constexpr int32_t kPassportIssue = 4;
    /// Walking speed, units/s.
    static constexpr float kWalkSpeed = 1.5f;
    /// Game seconds between vanishing into a station (or being carried off) and removal.
    static constexpr double kVanishDestroyDelay = 3.0;
    /// Game seconds a visitor stands with no station to go to before it gives up and leaves.
    static constexpr double kGiveUpDelay = 30.0;

    std::vector<engine::Ref<engine::SceneObject>> exitTargets;  ///< exits; Checkout picks one
    engine::Ref<engine::NavAgent> myAgent;                      ///< walks the visitor
    engine::Ref<engine::NavObstacle> navObstacle;               ///< on while standing, off while walking
    engine::Ref<engine::Animator> anim;                         ///< triggers "Idle", "Run", "Text"
    engine::Ref<engine::SceneObject> issueTypeRoot;             ///< icons "TicketCounter" and "Security"
    engine::Ref<engine::SceneObject> toothBuddies;              ///< sickness decoration
    engine::Ref<engine::SceneObject> virus;                     ///< sickness decoration, shown for first aid
    engine::Ref<engine::SceneObject> skeletal;                  ///< sickness decoration
    engine::Ref<engine::SceneObject> backPackRoot;              ///< luggage models; one is shown

    engine::Ref<SpawnManager> spawnManager;          ///< the spawner, taken on creation
    int32_t status = kNoIssue;                       ///< -1, 3 (security) or 4 (passport)
    CustomerType customerType = CustomerType::None;  ///< the service the visitor was sent to
    bool isActive = false;                           ///< a desk has finished processing it
    engine::Ref<Police> myPolice;                    ///< the desk that held it for security

    /// Stops walking: agent held and off, obstacle on, "Idle".
    void StopMove();
    /// Walks to `targetPos` (world): obstacle off, agent on, "Run".
    void StartMove(glm::vec3 targetPos);
    /// Targets `officer` and walks to its "AI target".
    void Checkin(Officer* officer);
    /// After the ticket counter: a free police desk, else a free lobby seat, else stays.
    void GoToImmigrationGateOrCheckinLobby();
    /// Reserves a free police desk and walks to it.
    void GoToImmigrationGate();
    /// Reserves a free lobby seat and walks to it.
    void GoToCheckinLobby();
    /// After a police desk: a free table, else the first-aid room.
    void GoToServicesArea();
    /// Reserves a free restaurant table and walks to it.
    void GoToRestaurant();
    /// Reserves a free first-aid seat and walks to it.
    void GoToFirstAidRoom();
    /// Reserves a free hotel bed of any room and walks to it.
    void GoToRoom();
    /// Walks to a random exit.
    void Checkout();
    /// Sets the type; FirstAid also shows the virus decoration.
    void SetCustomerType(CustomerType type);
    /// No open issue; every issue icon hidden.
    void ResetIssues();
    /// Shows the issue icon named `iconName`, if there is one.
    void ShowIssueIcon(std::string_view iconName);
    /// Stops, deactivates itself and is destroyed 3 s later.
    void Vanish();
    /// The key of the station it walks to; "" when it has none.
    const std::string& CurrentNavTarget() const { return currentNavTarget; }
    /// True once a ticket counter accepted it.
    bool IsChecking() const { return isChecking; }
    /// Its colours and the luggage it shows, for the figure that stands in for it.
    VisitorLook Look() const;
    /// Takes on `look`: a remade visitor leaves a station looking as it came in.
    void Wear(const VisitorLook& look);

    /// Marks a visitor made by the spawner, so that its removal is counted there.
    void MarkCounted() { counted_ = true; }

    /// Takes the spawner's instance.
    void OnCreate() override;
    /// Tells the spawner a visitor it made is gone.
    void OnDestroy() override;
    /// Walking speed and one piece of luggage.
    void OnStart() override;
    /// Station volumes, exits and pads.
    void OnTriggerEnter(const engine::TriggerEvent& event) override;
    /// Leaving a reception volume starts running again; pads settle.
    void OnTriggerExit(const engine::TriggerEvent& event) override;

private:
    void Fire(std::string_view trigger);
    void ReachOfficer(engine::SceneObject& volume);
    void ReachPolice(engine::SceneObject& volume);
    void ReachSeat(engine::SceneObject& volume);
    void ReachBed(engine::SceneObject& volume);
    void StartGiveUpWatch();
    engine::Routine GiveUpWhenStranded(std::string target);

    std::string currentNavTarget;
    bool isChecking = false;
    bool counted_ = false;
    int32_t wornLuggage_ = -1;  // luggage to show instead of a random one
};

}  // namespace game
