/*
 * Builds a run's progress record by polling the scene and comparing it with what was seen before,
 * so an event is dated by the sample that first notices it. Sample drives it all: it rebuilds the
 * catalogue when the scene changes, reads cash on each call, and looks at openings, staff and
 * visitors only once the slow period is over. Restart clears just the state tied to the old scene;
 * openings, purchases and earnings carry over.
 */
#include "game/autopilot/ProgressLog.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/areas/ObjectLock.h"
#include "game/autopilot/Survey.h"
#include "game/core/SaveKeys.h"
#include "game/player/PlayerController.h"
#include "game/stations/Bed.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/SittingTrigger.h"

namespace game::autopilot {

namespace {

constexpr double kSlowSamplePeriod = 1.0;  // openings, staff and visitors are looked at once a game second
constexpr float kMoved = 0.3f;             // a visitor who got this far since standing counts as moving [m]

bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }
// A missing holder counts as not shown, so such a bed is open whenever its model is shown.
bool BedOpen(const Bed& bed) { return !Shown(bed.holder.Get()) && Shown(bed.bed.Get()); }

// Lists the name even while closed, and writes the time once: closing later does not undo it.
// Things sharing a name share one entry.
void Open(std::vector<ProgressLog::Opening>& list, const std::string& name, bool open, double now) {
    auto it = std::find_if(list.begin(), list.end(), [&](const ProgressLog::Opening& o) { return o.name == name; });
    if (it == list.end()) it = list.insert(list.end(), {name, -1.0});
    if (open && it->at < 0.0) it->at = now;
}

// An area is open once it serves visitors: a desk or gate at work, a bed or a
// seat a visitor may take, or any lock inside it paid off.
bool AreaServes(const Catalog& catalog, const Block& area) {
    const auto inside = [&](const engine::Component* c) { return c && c->Object().GetComponentInParent<Block>() == &area; };
    for (const auto& lock : catalog.locks)
        if (inside(lock.Get()) && lock->IsUnlock()) return true;
    for (const auto& bed : catalog.beds)
        if (inside(bed.Get()) && BedOpen(*bed)) return true;
    for (const auto& officer : catalog.officers)
        if (inside(officer.Get()) && Shown(&officer->Object())) return true;
    for (const auto& seat : catalog.seats)
        if (inside(seat.Get()) && Shown(&seat->Object()) && seat->customerType != CustomerType::Security) return true;
    return false;
}

// A station under a parent not yet shown has not made its key: name it as it will.
template <class Station>
std::string KeyOf(const Station& station) {
    // Entries are matched by name, so both forms must agree or one station would be listed twice.
    return station.dataKey.empty() ? StationKeyOf(station.Object()) : station.dataKey;
}

}  // namespace

void ProgressLog::Sample(engine::Scene& scene, double now) {
    if (&scene != scene_ || !catalog_ || !catalog_->Alive()) Restart(scene, now);
    SampleCash(scene, now);
    if (now < nextSlowSample_) return;
    // Counted from now rather than from the missed due time, so a long frame causes one sample,
    // not a burst.
    nextSlowSample_ = now + kSlowSamplePeriod;
    SampleOpenings(now);
    SampleStaff(now);
    SampleVisitors(scene, now);
}

void ProgressLog::Restart(engine::Scene& scene, double now) {
    catalog_ = std::make_unique<Catalog>(scene);
    scene_ = &scene;
    stands_.clear();
    // A negative value makes the first cash reading a baseline, so money already held is not
    // counted as earned.
    lastCash_ = -1;
    nextSlowSample_ = now;
}

void ProgressLog::SampleOpenings(double now) {
    for (const auto& area : catalog_->areas)
        if (area) Open(areas_, area->Object().Name(), AreaServes(*catalog_, *area), now);
    for (const auto& lock : catalog_->locks)
        if (lock) Open(unlocks_, KeyOf(*lock), lock->IsUnlock(), now);
    for (const auto& bed : catalog_->beds)
        if (bed && bed->holder) Open(unlocks_, KeyOf(*bed), BedOpen(*bed), now);
}

void ProgressLog::SampleStaff(double now) {
    int32_t staff = 0;
    int32_t levels = 0;
    for (const auto& area : catalog_->areas) {
        if (!area) continue;
        const int32_t hired = std::max(0, area->GetOfficeWorkerNum() - area->initWorkers);
        staff += hired;
        // The first sight of an area sets the baseline without logging purchases: 2 hires at first
        // and 4 later log two. The count seen never falls, so a drop and recovery is not logged
        // again.
        int32_t& seenHires = bought_.try_emplace(area->dataKey + " hires", hired).first->second;
        std::vector<double>* hiresHere = area->maxWorkers > 0 ? &hires_[area->dataKey] : nullptr;
        for (; seenHires < hired; ++seenHires) {
            purchases_.push_back(now);
            if (hiresHere) hiresHere->push_back(now);
        }
        for (std::string_view key : save::kUpgradeKeys) {
            // Level 1 is the unbought state, so level 3 means two levels bought.
            const int32_t level = area->GetUpgradeLevel(key) - 1;
            levels += level;
            int32_t& seen = bought_.try_emplace(area->dataKey + " " + std::string(key), level).first->second;
            for (; seen < level; ++seen) purchases_.push_back(now);
        }
    }
    staffHired_ = staff;
    upgradesBought_ = levels;
}

void ProgressLog::SampleVisitors(engine::Scene& scene, double now) {
    // Entries of destroyed visitors go first, since a new visitor could reuse the address that
    // serves as key and inherit the old standing time.
    for (auto it = stands_.begin(); it != stands_.end();)
        it = it->second.visitor ? std::next(it) : stands_.erase(it);
    for (Customer* visitor : Survey::All<Customer>(scene)) {
        const glm::vec3 at = visitor->Object().Position();
        auto [entry, added] = stands_.try_emplace(visitor, Stand{visitor, at, now});
        Stand& stand = entry->second;
        // A passenger waiting for a passport or held for security waits for the player's own service.
        const bool waitsForPlayer = visitor->status == Customer::kPassportIssue || visitor->status == Customer::kSecurityIssue;
        // Distance is taken from where the stand began, not from the last sample, so slow progress
        // adds up: at 0.2 m a sample, the second sample reaches 0.4 m and restarts the clock.
        if (waitsForPlayer || glm::distance(at, stand.at) > kMoved) {
            stand.at = at;
            stand.since = now;
            continue;
        }
        if (now - stand.since > longestStand_) {
            longestStand_ = now - stand.since;
            longestStandWho_ = visitor->Object().Path() + " status " + std::to_string(visitor->status) + " at " +
                               std::to_string(at.x) + " " + std::to_string(at.z) + " from second " +
                               std::to_string(static_cast<int64_t>(stand.since));
        }
    }
}

void ProgressLog::SampleCash(engine::Scene& scene, double now) {
    const PlayerController* player = PlayerController::In(scene);
    if (!player) return;
    const int64_t cash = player->cashAmount;
    const size_t minute = static_cast<size_t>(now / 60.0);
    // Minutes without a sample are filled with 0; second 125 falls in index 2.
    if (cashPerMinute_.size() <= minute) cashPerMinute_.resize(minute + 1, 0);
    // Pay-ins take cash out while payouts bring it in; only the rises are earnings.
    if (lastCash_ >= 0 && cash > lastCash_) cashPerMinute_[minute] += cash - lastCash_;
    // Stored after falls too: 100, 60, 90 earns 30. Changes between two samples show only as their
    // net.
    lastCash_ = cash;
}

// The stretches before the first event and after the last count too: events at 30 and 100 with now
// at 150 give 30, 70 and 50, so 70. Without events the result is now.
double ProgressLog::LongestStretchWithoutUnlockOrPurchase(double now) const {
    std::vector<double> events = purchases_;
    for (const Opening& o : unlocks_)
        if (o.at >= 0.0) events.push_back(o.at);
    std::sort(events.begin(), events.end());
    double longest = 0.0;
    double last = 0.0;
    for (double at : events) longest = std::max(longest, at - last), last = at;
    return std::max(longest, now - last);
}

}  // namespace game::autopilot
