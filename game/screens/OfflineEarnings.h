#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/time/Routine.h"
#include "game/core/SaveKeys.h"
#include "game/effects/AdManager.h"

namespace engine {
class Button;
class Label;
class SceneObject;
}  // namespace engine

namespace game {

class ItemCarrier;

/// Pay for time away. Measures what hired staff earn per second of play and keeps
/// that rate and the time last seen in the save; at scene start it offers the
/// staff's pay for the absence since then (up to two hours) on a "while you were
/// away" panel, collected as it is or doubled for a rewarded video. UiManager adds
/// it to the head-up display; the stations report staff pay through NoteStaffService.
class OfflineEarnings final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "OfflineEarnings";

    /// The scene's instance; null when the scene has none.
    static OfflineEarnings* In(const engine::Scene& scene) { return scene.Published<OfflineEarnings>(); }

    static constexpr int32_t kMinAwaySeconds = 300;       ///< an absence must be longer than this to pay [s]
    static constexpr int32_t kMaxPaidSeconds = 7200;      ///< the most of one offer's absence that is paid [s]
    static constexpr float kMaxCashRate = 1000.0f;        ///< a stored rate above this is damage [cash/s]
    static constexpr int32_t kMaxOfferCash = 7'200'000;   ///< kMaxCashRate for kMaxPaidSeconds [cash]
    static constexpr double kRateTimeConstant = 180.0;    ///< game seconds after which pay weighs 1/e as much
    static constexpr double kWarmUpSeconds = 60.0;        ///< the rate never counts less play than this [s]
    static constexpr double kSampleSeconds = 1.0;         ///< game seconds between two rate samples
    static constexpr int kSamplesPerSave = 5;             ///< rate and last-seen time are stored every 5 samples

    /// Counts `cash` that a staff member's service paid toward the rate. [Limit: >= 0]
    void NoteStaffIncome(int32_t cash);
    /// Staff cash per second over recent play: pay and play time weighted down
    /// with age (time constant kRateTimeConstant), over at least kWarmUpSeconds. [cash/s]
    float CashRate() const;
    /// The offer on the panel; cash 0 when there is none (or it was collected).
    const save::AwayOffer& Offer() const { return offer_; }
    /// Seconds of the absence the panel tells of (more than the paid part when capped).
    int32_t AwaySeconds() const { return awaySeconds_; }
    /// True while a video for the doubled amount is loading or playing.
    bool WaitingForVideo() const { return waitingForVideo_; }

    /// Credits the offer once, stores it with the wallet and closes the panel.
    void Collect();
    /// Asks for a rewarded video; when it is watched to the end, credits twice the offer.
    void CollectDoubled();

    /// "12 min", "2 h 05 min", "3 d 4 h".
    static std::string FormatAway(int32_t seconds);

    engine::Ref<engine::SceneObject> panel;    ///< the panel, made when there is an offer to show
    engine::Ref<engine::Label> awayText;       ///< how long the player was away
    engine::Ref<engine::Label> amountText;     ///< the offer
    engine::Ref<engine::Label> messageText;    ///< the cap, or what became of the video
    engine::Ref<engine::Button> collectButton; ///< "COLLECT"
    engine::Ref<engine::Button> doubleButton;  ///< "x2 VIDEO"

    /// Publishes itself.
    void OnCreate() override;
    /// Works out the offer for the absence, shows it, starts measuring.
    void OnStart() override;
    /// Stores the rate and the time (a retry or a quit) and withdraws itself.
    void OnDestroy() override;

private:
    int32_t Now() const;
    void SeedRate(float storedRate);
    bool AnyStaffHired() const;
    int32_t AbsenceSince(const engine::KeyValueStore& store, int32_t now) const;
    void MakeOffer(int32_t absence);
    void Credit(int32_t cash);
    void OnVideoEnded(AdManager::VideoOutcome outcome);
    void SaveRate();
    engine::Routine MeasureRate();
    void BuildPanel();
    void ShowOffer();

    save::AwayOffer offer_;
    int32_t awaySeconds_ = 0;
    bool waitingForVideo_ = false;
    int64_t unsampledCash_ = 0;    // staff pay since the last sample
    double weightedCash_ = 0.0;    // staff pay, each sample's weighed down by its age
    double weightedSeconds_ = 0.0; // play time, weighed the same way
};

/// Counts `cash` toward the staff's rate when `server`, who finished the paying
/// service, is a staff member (not the player, and not nobody: a hotel stay).
void NoteStaffService(const engine::Scene& scene, const ItemCarrier* server, int32_t cash);

}  // namespace game

// Design notes
// Stored: "LastSeenUTC" (written at start and every 5 s of play), "StaffCashRate"
// (every 5 s), and the offer "AwayOffer" / "AwayOfferSeconds". An absence is
// paid once: at scene start the offer for it is stored together with the new
// last-seen time in one transaction, before the panel shows; collecting stores
// the wallet, clears the offer and stamps the time in another. A game killed with
// the panel open finds the offer at its next start and shows it again (adding
// what a further absence earned, the whole offer never paying more than two
// hours); a game killed after collecting finds no offer and a fresh time. A video
// that is still playing when the game dies pays nothing; the offer waits.
// A clock set back (now before the last-seen time) pays nothing and stores now,
// so the next absence is measured from there. The rate is an exponentially
// weighted mean; at start it is seeded from the save as if measured over one full
// time constant, so a short session barely moves it.
