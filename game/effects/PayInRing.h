#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace game {

/// The ring on the floor around the pad the player is paying into: its segments
/// light up with the share of the price paid so far, and coins hop from the player
/// onto the pad. One per scene, made by the first payment; it goes away shortly
/// after the payments stop. Only shows what the pay-in did; it changes no cash.
class PayInRing final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "PayInRing";

    /// Segments of the full ring.
    static constexpr int kSegments = 36;
    /// Distance of the segments' middle from the pad's centre [m]: a pad is 1.7 across, 2 while stood on.
    static constexpr float kRadius = 1.38f;
    /// Game seconds the ring stays after the last payment step.
    static constexpr double kLinger = 0.4;
    /// Game seconds between two coins hopping onto the pad.
    static constexpr double kCoinGap = 0.09;
    /// Game seconds of one coin's hop.
    static constexpr float kCoinFlightSeconds = 0.32f;

    /// The ring published in `scene`; null before the first payment.
    static PayInRing* In(const engine::Scene& scene) { return scene.Published<PayInRing>(); }
    /// The scene's ring, made on first use.
    static PayInRing& Ensure(engine::Scene& scene);

    /// Share of `fullPrice` paid when `remaining` is left: 0 .. 1; 1 for a price of nothing.
    static float PaidShare(int32_t fullPrice, int32_t remaining);
    /// Segments lit for `share`: all of them only once everything is paid.
    static int LitFor(float share);

    /// Puts the ring around `padCentre` (on the floor under it), lit to `share`, and keeps it for kLinger.
    void Show(glm::vec3 padCentre, float share);
    /// A coin hops from `from` onto `to`, unless one left less than kCoinGap ago.
    void SendCoin(glm::vec3 from, glm::vec3 to);

    /// Whether the ring is on the floor now.
    bool IsShown() const;
    /// The share it shows.
    float Share() const { return share_; }
    /// Segments lit.
    int Lit() const { return lit_; }
    /// Where the lit part of the ring ends, on the floor (world) [m].
    glm::vec3 FillFront() const;
    /// Coins hopping now.
    int CoinsInFlight() const;

    /// Publishes itself and lays out the segments, hidden.
    void OnCreate() override;
    /// Takes the ring away once no payment showed it for kLinger.
    void OnFrame() override;
    /// Withdraws itself.
    void OnDestroy() override;

private:
    void Light(int lit);

    engine::Ref<engine::SceneObject> segmentsRoot_;
    std::vector<engine::Ref<engine::MeshRenderer>> segments_;
    std::vector<engine::Ref<engine::SceneObject>> coins_;
    double shownAt_ = -1.0e9;
    double lastCoinAt_ = -1.0e9;
    float share_ = 0.0f;
    int lit_ = -1;
};

/// One payment step seen on the floor: the ring around `pad` shows what is paid of
/// `fullPrice` with `remaining` left, and a coin hops there from `player`.
void ShowPayIn(engine::Scene& scene, glm::vec3 player, glm::vec3 pad, int32_t fullPrice, int32_t remaining);

}  // namespace game
