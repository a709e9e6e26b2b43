#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {
class Panel;
class SceneObject;
}  // namespace engine

namespace game {

class UiManager;

/// Coins flying on the head-up display from a paying station to the cash counter,
/// a handful per payout, on game time. Pure presentation: the wallet is credited by
/// the payout itself. Lives on a see-through layer over the whole window that the
/// head-up display makes at scene start; without a main camera or before the screens
/// were first laid out (a headless run) nothing is launched.
class CoinFlights final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CoinFlights";

    /// Most coins one payout sends, whatever its amount.
    static constexpr int kMaxCoinsPerPayout = 6;
    /// Coins on screen at once; a payout beyond that sends fewer.
    static constexpr int kMaxCoinsInFlight = 24;
    /// Game seconds from a coin's launch to its arrival at the counter.
    static constexpr double kFlightSeconds = 0.7;
    /// Game seconds between the launches of two coins of one payout.
    static constexpr double kLaunchGap = 0.08;
    /// Coin diameter, reference pixels of the head-up display.
    static constexpr float kCoinSize = 64.0f;

    /// The flights published in `scene`; null when the scene has none.
    static CoinFlights* In(const engine::Scene& scene) { return scene.Published<CoinFlights>(); }
    /// Makes the coin layer as the last child of `hud`'s object (drawn over its widgets).
    static CoinFlights* CreateOn(UiManager& hud);

    /// Coins a payout of `amount` sends: one per two units, at least one, at most
    /// kMaxCoinsPerPayout; none for nothing.
    static int CoinsFor(int32_t amount);
    /// Where a coin is at `t` (0 launch .. 1 arrival) of its flight from `from` to `to`
    /// (pixels): an arc bulging up and to `side` (-1 .. 1), ending exactly at `to`.
    static glm::vec2 PathPoint(glm::vec2 from, glm::vec2 to, float side, float t);

    /// Sends the coins of a payout of `amount` from `worldFrom` to the cash counter.
    void LaunchPayout(glm::vec3 worldFrom, int32_t amount);

    /// Coins launched or waiting to launch that have not arrived yet.
    int InFlight() const { return static_cast<int>(flights_.size()); }
    /// Coins arrived since the scene started.
    int Arrived() const { return arrived_; }
    /// Where the last coin arrived, window pixels.
    glm::vec2 LastArrival() const { return lastArrival_; }

    /// Publishes itself.
    void OnCreate() override;
    /// Moves the coins after the camera has moved; lands the due ones.
    void OnLateStep() override;
    /// Withdraws itself.
    void OnDestroy() override;

private:
    static constexpr int kWaiting = -1;  // a flight's coin before its launch time
    static constexpr int kLanded = -2;   // and after its arrival
    struct Flight {
        double launchTime = 0.0;  // game seconds; later than now: still waiting
        glm::vec2 from{0.0f};     // window pixels
        float side = 0.0f;
        int coin = kWaiting;      // index into coins_ once launched
    };

    bool CanLaunch(glm::vec2& windowSize) const;
    glm::vec2 Counter() const;
    int FreeCoin() const;
    void Place(const Flight& flight, glm::vec2 at, float t);
    void Land(Flight& flight, glm::vec2 at);

    engine::Ref<UiManager> hud_;
    std::vector<engine::Ref<engine::SceneObject>> coins_;  // the pool, hidden while free
    std::vector<Flight> flights_;
    std::vector<bool> busy_;
    int arrived_ = 0;
    glm::vec2 lastArrival_{0.0f};
};

/// A finished service's payout seen on screen: coins fly from `worldFrom` to the
/// cash counter when the scene has the flights; nothing otherwise.
void ShowPayout(engine::Scene& scene, glm::vec3 worldFrom, int32_t amount);

}  // namespace game
