#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/autopilot/Catalog.h"

namespace engine {
class Scene;
}

namespace game {
class Customer;
}

namespace game::autopilot {

/// The progression of a run as the report shows it: when each area and each
/// lock or bed opened, cash earned per game minute, hires and upgrades, and the
/// longest any visitor stood without getting anywhere. Samples the scene; changes nothing.
class ProgressLog {
public:
    /// A thing that opens, with the run second it opened (negative: not yet).
    struct Opening {
        std::string name;
        double at = -1.0;
    };

    /// Looks at `scene` at run second `now`; call once per frame.
    void Sample(engine::Scene& scene, double now);

    /// Every area by its object name, in scene order, with the second it opened (0: open from the start).
    const std::vector<Opening>& AreasOpened() const { return areas_; }
    /// Every lock and bed by its save key, likewise.
    const std::vector<Opening>& UnlocksOpened() const { return unlocks_; }
    /// Cash earned in each whole game minute so far, and in the minute under way.
    const std::vector<int64_t>& CashPerMinute() const { return cashPerMinute_; }
    /// Run seconds of every hire and upgrade bought.
    const std::vector<double>& Purchases() const { return purchases_; }
    /// Staff hired over the areas' starting staff.
    int32_t StaffHired() const { return staffHired_; }
    /// Every area that can hire, by its save key, with the run second of each hire seen.
    const std::map<std::string, std::vector<double>>& StaffHiredIn() const { return hires_; }
    /// Upgrade levels bought over every area and key.
    int32_t UpgradesBought() const { return upgradesBought_; }
    /// The longest time any visitor stood still without being served, not counting
    /// visitors whose station waits for the player's service. [s]
    double LongestStandWithoutProgress() const { return longestStand_; }
    /// Who stood longest, where, and in which state.
    const std::string& LongestStandWho() const { return longestStandWho_; }
    /// The longest time between two openings or purchases (or since the last one). [s]
    double LongestStretchWithoutUnlockOrPurchase(double now) const;

    /// Goals the autopilot dropped for getting nowhere.
    int32_t goalsDropped = 0;

private:
    struct Stand {
        engine::Ref<Customer> visitor;
        glm::vec3 at{0.0f};
        double since = 0.0;
    };

    void Restart(engine::Scene& scene, double now);
    void SampleOpenings(double now);
    void SampleStaff(double now);
    void SampleVisitors(engine::Scene& scene, double now);
    void SampleCash(engine::Scene& scene, double now);

    std::unique_ptr<Catalog> catalog_;
    const engine::Scene* scene_ = nullptr;
    std::vector<Opening> areas_;
    std::vector<Opening> unlocks_;
    std::vector<int64_t> cashPerMinute_;
    std::vector<double> purchases_;
    std::map<std::string, int32_t> bought_;  // area and key -> hires or levels seen
    std::map<std::string, std::vector<double>> hires_;
    std::map<const Customer*, Stand> stands_;
    int32_t staffHired_ = 0;
    int32_t upgradesBought_ = 0;
    double longestStand_ = 0.0;
    std::string longestStandWho_;
    double nextSlowSample_ = 0.0;
    int64_t lastCash_ = -1;
};

}  // namespace game::autopilot
