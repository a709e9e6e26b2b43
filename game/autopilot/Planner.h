#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/autopilot/Catalog.h"
#include "game/autopilot/Goal.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class Block;
class PlayerController;
}  // namespace game

namespace game::autopilot {

/// Picks what a sensible player does next, from what the screen shows: the
/// start and rating prompts first, then a visitor in the hands, the restaurant
/// while the lobby is full (nobody new comes until a table frees), a hire where
/// the player is not keeping up or the wallet can spare it, an unlock the wallet
/// covers, an upgrade worth its price, the racks, the station whose visitors
/// have waited longest (the urgency indicator's area first among equals), and
/// else a stack of passports ready for the next passenger. It only reads the
/// scene; the autopilot and the guidance arrow both ask it.
class Planner {
public:
    /// Game seconds a goal given up on is left alone before it may be chosen again.
    static constexpr double kAvoidSeconds = 30.0;
    /// The reason given while a pad is the goal and nothing more pressing stands out.
    static constexpr std::string_view kFirstPadHint = "Walk to the glowing pad";

    /// The next goal in `scene`, at game second `now`.
    Goal Next(engine::Scene& scene, double now);
    /// Leaves the goal described `what`, and any other goal at `target`, alone until `now` + kAvoidSeconds.
    void Avoid(const std::string& what, double now, engine::SceneObject* target = nullptr);
    /// The furniture of `scene`, gathered once per scene.
    const Catalog& CatalogFor(const engine::Scene& scene) const;
    /// A short line telling why the chosen goal matters ("Lobby full: serve the restaurant"); empty when nothing stands out.
    const std::string& Reason() const { return reason_; }

private:
    struct Task {
        Goal goal;
        std::string needs;      // carried kind the task wants in hand; "" for empty hands, "*" for any
        double waited = 0.0;    // seconds its visitor has been waiting
        std::string area;       // the indicator name of its area
    };

    std::vector<Task> WaitingTasks(engine::Scene& scene, double now);
    void AddRequestTasks(engine::Scene& scene, double now, std::vector<Task>& out);
    void AddCarryTasks(engine::Scene& scene, double now, std::vector<Task>& out);
    double WaitedSince(const std::string& key, double now);
    bool Avoided(const std::string& what, double now) const;
    bool Avoided(const Goal& goal, double now) const;

    Goal TapPrompts(engine::Scene& scene) const;
    Goal DeliverVisitor(engine::Scene& scene, PlayerController& player) const;
    Goal PayCheapestUnlock(engine::Scene& scene, PlayerController& player, double now, std::string_view inArea = {}) const;
    static bool LobbyFull(const engine::Scene& scene);
    static bool HireSwitchesStaffOn(const Block& area);
    Goal ServeRestaurant(engine::Scene& scene, PlayerController& player, double now, std::vector<Task> tasks) const;
    Goal Hire(engine::Scene& scene, PlayerController& player, double now, const std::vector<Task>& tasks) const;
    Goal Shop(engine::Scene& scene, PlayerController& player, double now) const;
    Goal Mine(engine::Scene& scene, PlayerController& player, double now) const;
    Goal Prepare(engine::Scene& scene, Task task, PlayerController& player) const;
    Goal Fetch(engine::Scene& scene, const std::string& kind, const std::string& forWhat, PlayerController& player) const;
    Goal EmptyHands(engine::Scene& scene, PlayerController& player, const std::string& forWhat) const;
    void Explain(engine::Scene& scene, const Goal& goal);

    mutable std::unique_ptr<Catalog> catalog_;
    mutable const engine::Scene* catalogScene_ = nullptr;
    std::vector<std::string> seenNow_;         // station keys with a need in this round
    std::map<std::string, double> firstSeen_;  // station key -> game second its need was first seen
    std::map<std::string, double> avoided_;    // goal -> game second it may be chosen again
    std::vector<std::pair<engine::Ref<engine::SceneObject>, double>> avoidedTargets_;  // place -> the same
    std::string reason_;
};

/// The cheapest lock or bed whose pad shows, with its remaining price; null when none.
struct UnlockOffer {
    engine::SceneObject* pad = nullptr;
    int32_t price = 0;
    std::string name;  ///< its save key ("TicketCounter Desk2")
};
/// Every lock and bed pad on show, cheapest first.
std::vector<UnlockOffer> UnlockOffers(const Catalog& catalog);

}  // namespace game::autopilot
