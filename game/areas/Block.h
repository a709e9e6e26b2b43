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
    std::vector<engine::Ref<Officer>> waitingOfficers;      ///< desk officers free for a new visitor
    std::vector<engine::Ref<Police>> waitingPolices;        ///< security desks free for a new visitor
    std::vector<engine::Ref<Bed>> waitingBeds;              ///< free beds, tables and hotel beds
    std::vector<engine::Ref<SittingTrigger>> waitingChairs; ///< free seats
    std::vector<engine::Ref<Customer>> waitingCustomers;    ///< visitors held with an open issue
    std::vector<engine::Ref<Bed>> medicatingBeds;           ///< occupied beds with an open request
    std::vector<engine::Ref<SittingTrigger>> usedChairs;    ///< occupied seats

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
};

// List semantics shared by every station list: append at the end, remove the
// first equal entry (nothing when absent), pick at a uniform index.

/// Appends `item`.
template <class T>
void ListAdd(std::vector<engine::Ref<T>>& list, T* item) {
    list.emplace_back(item);
}

/// Takes out the first entry equal to `item`; nothing when absent or `item` is null.
template <class T>
void ListRemove(std::vector<engine::Ref<T>>& list, const T* item) {
    if (!item) return;
    auto it = std::find_if(list.begin(), list.end(), [item](const engine::Ref<T>& e) { return e.Get() == item; });
    if (it != list.end()) list.erase(it);
}

/// Whether `item` is in the list.
template <class T>
bool ListContains(const std::vector<engine::Ref<T>>& list, const T* item) {
    return item && std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& e) { return e.Get() == item; });
}

/// The entry at a uniform index in [0, count); null for an empty list or an entry that is gone.
template <class T>
T* ListPickRandom(const std::vector<engine::Ref<T>>& list, engine::Random& random) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(random.Range(0, static_cast<int32_t>(list.size())))].Get();
}

}  // namespace game
