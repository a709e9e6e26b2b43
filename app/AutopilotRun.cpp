/*
 * Copies the figures of an autopilot run from its progress log into the run's JSON report. Each is
 * stored under its own key, replacing a value already there, and game seconds are cut to whole
 * numbers.
 */
#include "app/AutopilotRun.h"

#include "game/autopilot/ProgressLog.h"

namespace {

nlohmann::json Openings(const std::vector<game::autopilot::ProgressLog::Opening>& list) {
    nlohmann::json out = nlohmann::json::object();
    // A negative time becomes null: -1.0 gives null, 0.0 gives 0 and 95.8 gives 95. If a name
    // occurs twice, the later entry wins.
    for (const auto& o : list) out[o.name] = o.at < 0.0 ? nlohmann::json(nullptr) : nlohmann::json(static_cast<int64_t>(o.at));
    return out;
}

}  // namespace

void AddAutopilotReport(nlohmann::json& report, const game::autopilot::ProgressLog& log, double now) {
    report["areasOpened"] = Openings(log.AreasOpened());
    report["unlocksOpened"] = Openings(log.UnlocksOpened());
    report["cashPerMinute"] = log.CashPerMinute();
    // Per area, the game second of each hire.
    nlohmann::json hired = nlohmann::json::object();
    for (const auto& [area, at] : log.StaffHiredIn()) {
        // Set before the loop so that an area without hires still appears, as an empty array.
        hired[area] = nlohmann::json::array();
        for (double second : at) hired[area].push_back(static_cast<int64_t>(second));
    }
    report["staffHired"] = hired;
    report["staffHiredTotal"] = log.StaffHired();
    report["upgradesBought"] = log.UpgradesBought();
    report["longestStandWithoutProgress"] = static_cast<int64_t>(log.LongestStandWithoutProgress());
    report["longestStandBy"] = log.LongestStandWho();
    report["longestStretchWithoutUnlockOrPurchase"] = static_cast<int64_t>(log.LongestStretchWithoutUnlockOrPurchase(now));
    report["goalsDropped"] = log.goalsDropped;
}
