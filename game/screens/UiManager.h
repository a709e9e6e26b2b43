#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/screens/ReviewService.h"

namespace engine {
class Button;
class JoystickMover;
class Label;
class SceneObject;
}  // namespace engine

namespace game {

class ConfirmDialog;
class PlayerController;
class RateUsDialog;
class UiWorker;

/// The head-up display and the game flow: the start panel until the first tap,
/// the cash and token totals, the day counter, the retry button, the joystick's
/// move events relayed to the player, and the one-time rating prompt. Owns the
/// money-label formatter every price label uses.
class UiManager final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "UiManager";
    /// Scene fields: startPanel, levelNumber, totalCash, totalBTC, uiHireManager, retryButton, joystick, ratingDialog,
    /// retryConfirm.
    static void RegisterFields(engine::Fields<UiManager>& f);

    /// The head-up display published in `scene`; null when the scene has none.
    static UiManager* In(const engine::Scene& scene) { return scene.Published<UiManager>(); }

    /// Seconds in a day of the day counter.
    static constexpr int32_t kSecondsPerDay = 86400;
    /// Game seconds after the first tap before the rating prompt asks.
    static constexpr double kRatingDelay = 10.0;
    /// Game seconds between creating the review client and asking it.
    static constexpr double kReviewClientDelay = 1.0;
    /// Game seconds of the cash counter's pulse when a flying coin reaches it.
    static constexpr double kCashBumpSeconds = 0.22;
    /// The counter's largest size in its pulse, times its own.
    static constexpr float kCashBumpScale = 1.3f;

    engine::Ref<engine::SceneObject> startPanel;   ///< shown when the scene loads, hidden by the first tap
    engine::Ref<engine::Label> levelNumber;        ///< "DAY 3"
    engine::Ref<engine::Label> totalCash;          ///< the wallet, as a plain integer
    engine::Ref<engine::Label> totalBTC;           ///< the token balance, five decimals
    engine::Ref<UiWorker> uiHireManager;           ///< the scene's hire panel
    engine::Ref<engine::Button> retryButton;       ///< optional; reloads the scene
    engine::Ref<engine::JoystickMover> joystick;   ///< optional; else the player's own mover
    engine::Ref<RateUsDialog> ratingDialog;        ///< optional desktop review service
    engine::Ref<ConfirmDialog> retryConfirm;       ///< optional; asked before a retry starts over
    bool tapToStart = false;                       ///< true from the first tap until a reload
    int32_t itemIndex = 0;                         ///< index of the item button selected last

    /// A money label: below 1000 the plain integer; above, cut (not rounded) to
    /// 2, 1 or 0 decimals with K, M or B: 1010 "1.01K", 99999 "99.9K", 2147483647 "2.14B".
    static std::string FormatNumber(int32_t n);
    /// A token amount with exactly five decimals: 1 "1.00000".
    static std::string FormatTokens(float amount);

    /// Seconds since 1970-01-01 UTC from the scene's UTC clock, clamped to 32 bits. [s]
    int32_t CurrentTime() const;
    /// The first tap: starts play, hides the start panel, starts the rating prompt.
    void TapToStart();
    /// The retry button: asks `retryConfirm` first, else starts over at once.
    void RetryButton();
    /// Reloads the scene; what survives is in the store.
    void StartOver();
    /// Relays the joystick's movement start to the player.
    void OnJoystickMoveStart();
    /// Relays the joystick's movement end to the player.
    void OnJoystickMoveEnd();
    /// Starts the cash counter's pulse again (a coin reached it).
    void BumpCash();
    /// The counter's size now, times its own: 1 outside a pulse.
    float CashBumpScale() const;
    /// Where the rating prompt gets its review client; by default `ratingDialog`'s.
    void SetReviewClientFactory(std::function<std::unique_ptr<ReviewClient>()> factory);

    /// Publishes itself in the scene.
    void OnCreate() override;
    /// Caches the player, computes the day counter, connects buttons and joystick,
    /// makes the layer of flying coins.
    void OnStart() override;
    /// Refreshes the totals.
    void OnFixedStep() override;
    /// Sizes the cash counter in its pulse.
    void OnFrame() override;
    /// Withdraws itself.
    void OnDestroy() override;

private:
    void dayCount();
    void ConnectInputs();
    std::unique_ptr<ReviewClient> CreateReviewClient();
    engine::Routine ShowRatings();

    engine::Ref<PlayerController> playerController;
    std::function<std::unique_ptr<ReviewClient>()> reviewClientFactory_;
    float cashFontSize_ = 0.0f;       // the counter's own size, kept while it pulses
    double cashBumpStart_ = -1.0e9;   // game time of the last pulse's start
};

}  // namespace game
