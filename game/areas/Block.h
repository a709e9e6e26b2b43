#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/platform/Random.h"
#include "game/areas/StationList.h"

namespace engine {
class SceneObject;
class WorldLabel;
}  // namespace engine

namespace game {

class Bed;
class Customer;
class Officer;
class Police;
class SittingTrigger;

/// An area of the complex and its blackboard: the free and busy stations and the
/// visitors waiting for help, its hired-staff count, its upgrade levels and its
/// stars. Stations, staff and the player find it as the nearest Block above them.
class Block final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Block";
    /// Scene fields: the fields below except dataKey and the run-time lists.
    static void RegisterFields(engine::Fields<Block>& f);

    std::string dataKey;  ///< the area's scene-object name, set on creation; prefix of its stored keys
    std::vector<engine::Ref<engine::SceneObject>> constraintVisibleObjs;  ///< shown only above one star
    engine::Ref<engine::SceneObject> cleanRoomTriger;  ///< the room-cleaning volume (hotel rooms)
    int32_t starCount = 0;                             ///< scene value plus every started StarRating
    engine::Ref<engine::SceneObject> starRoot;         ///< optional; children named "1", "2", ...
    int32_t initWorkers = 0;                           ///< staff on first launch [Limit: >= 0]
    int32_t maxWorkers = 0;                            ///< most staff the area can hire [Limit: >= 0]
    engine::Ref<engine::SceneObject> lockObj;          ///< shown while locked
    engine::Ref<engine::SceneObject> holderObj;        ///< shown while locked
    engine::Ref<engine::SceneObject> blockObj;         ///< the area's content, shown once unlocked
    int32_t unlockPrice = 0;                           ///< cash; replaced at start by the stored remaining price
    engine::Ref<engine::WorldLabel> unlockText;        ///< optional; the remaining price, without "$"
    std::vector<engine::Ref<engine::SceneObject>> objTargets;    ///< staff fetch points, named after request kinds
    std::vector<engine::Ref<engine::SceneObject>> trashTargets;  ///< bins the staff walk to
    std::vector<engine::Ref<engine::SceneObject>> officeWorkers; ///< staff in hiring order, inactive in the scene

    // Run-time lists, filled by the stations as they start; they own nothing.
    // Anyone reads them; only the operations below change them.
    StationList<Officer, Block> waitingOfficers;      ///< desk officers free for a new visitor
    StationList<Police, Block> waitingPolices;        ///< security desks free for a new visitor
    StationList<Bed, Block> waitingBeds;              ///< free beds, tables and hotel beds
    StationList<SittingTrigger, Block> waitingChairs; ///< free seats
    StationList<Customer, Block> waitingCustomers;    ///< visitors held with an open issue
    StationList<Bed, Block> medicatingBeds;           ///< occupied beds with an open request
    StationList<SittingTrigger, Block> usedChairs;    ///< occupied seats

    /// `officer` is free for a new visitor: at start, and once its visitor's passport came.
    void FreeOfficer(Officer* officer);
    /// Takes `officer` out of the free desks (a visitor is sent to it); nothing when absent.
    void ReserveOfficer(const Officer* officer);
    /// A free desk officer at a uniform index, taken out of the free desks; null when none.
    Officer* ReserveRandomOfficer(engine::Random& random);

    /// `desk` is free for a new visitor: at start, after letting one pass, or once its held visitor is taken.
    void FreePolice(Police* desk);
    /// Takes `desk` out of the free security desks; nothing when absent.
    void ReservePolice(const Police* desk);
    /// A free security desk at a uniform index, taken out of the free desks; null when none.
    Police* ReserveRandomPolice(engine::Random& random);

    /// `bed` is free: it leaves the occupied beds (when there) and joins the free beds.
    void FreeBed(Bed* bed);
    /// Takes `bed` out of the free beds (a visitor heads for it); nothing when absent.
    void ReserveBed(const Bed* bed);
    /// A free bed at a uniform index, taken out of the free beds; null when none.
    Bed* ReserveRandomBed(engine::Random& random);
    /// Someone lies on `bed`: it leaves the free beds (when there; nobody need have reserved it)
    /// and joins the end of the occupied beds.
    void MarkBedOccupied(Bed* bed);
    /// The stay on hotel bed `bed` ended: it leaves the occupied beds and is free again only
    /// once its room is cleaned (FreeBed).
    void MarkBedAwaitingCleaning(Bed* bed);

    /// `seat` is free: it leaves the taken seats (when there) and joins the free seats.
    void FreeChair(SittingTrigger* seat);
    /// Takes `seat` out of the free seats (a visitor heads for it); nothing when absent.
    void ReserveChair(const SittingTrigger* seat);
    /// A free seat at a uniform index, taken out of the free seats; null when none.
    SittingTrigger* ReserveRandomChair(engine::Random& random);
    /// A visitor sits down on `seat`: it leaves the free seats (when there) and joins the taken seats.
    void MarkChairUsed(SittingTrigger* seat);

    /// `visitor` waits at a desk with an open issue.
    void HoldCustomer(Customer* visitor);
    /// `visitor` no longer waits: its issue was resolved or it was carried away; nothing when absent.
    void ReleaseCustomer(const Customer* visitor);
    /// A visitor held at a security desk of this area is carried away, by the player or staff:
    /// its desk is free again and it no longer waits.
    void TakeHeldCustomer(Customer& visitor);

    /// Staff hired: the stored count, `initWorkers` until a hire.
    int32_t GetOfficeWorkerNum() const;
    /// Stores one more hire (never above `maxWorkers`) and switches the staff on.
    void AddOfficeWorker();
    /// Stored level of upgrade `key` in this area; 1 until bought.
    int32_t GetUpgradeLevel(std::string_view key) const;
    /// Stores the level of `key` one higher (no upper bound here; the panel stops at 4).
    void IncreaseUpgradeLevel(std::string_view key);
    /// The multiplier of upgrade `key` at its current level.
    float GetUpgradeValue(std::string_view key) const;
    /// The multiplier of upgrade `key` at `level`: 1.0 / 1.5 / 2.0 / 2.5 for "PlayerCapacity",
    /// 1.0 / 1.3 / 1.6 / 2.0 for other keys at levels 1 to 4, and 1.0 at any other level.
    static float UpgradeValueAt(std::string_view key, int32_t level);
    /// Shows the star images up to `starCount` and the star-dependent objects.
    void UpdateStars();

    /// Takes the area's name as its data key, before any component starts and asks for a value.
    void OnCreate() override;
    /// Reads the unlock flag, remaining price and staff count; shows the stars.
    void OnStart() override;

private:
    void LoadWorkers();
    // Debug builds stop where a station would be listed twice in this area.
    void AssertListedOnce(const Officer* officer) const;
    void AssertListedOnce(const Police* desk) const;
    void AssertListedOnce(const Bed* bed) const;
    void AssertListedOnce(const SittingTrigger* seat) const;
    void AssertListedOnce(const Customer* visitor) const;
};

/// Picks from a list of one's own (for example the free beds of several areas together).
/// The entry at a uniform index in [0, count); null for an empty list or an entry that is gone.
template <class T>
T* ListPickRandom(const std::vector<engine::Ref<T>>& list, engine::Random& random) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(random.Range(0, static_cast<int32_t>(list.size())))].Get();
}

}  // namespace game
