/*
 * Runs the display from scene load through play: OnStart finds the player, writes the day label
 * and connects the inputs, and the first tap hides the start panel, enables the joystick and
 * starts the rating routine. During play the fixed step copies the player's cash and tokens into
 * the labels, while the frame step scales the cash label from the time of the last bump. The day
 * counter's start and the rating flag live in the scene's store, so they outlast a reload. The
 * money formatter is static and needs no scene.
 */
#include "game/screens/UiManager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/ui/JoystickMover.h"
#include "engine/ui/Widgets.h"
#include "game/core/Saturate.h"
#include "game/core/SaveKeys.h"
#include "game/effects/CoinFlights.h"
#include "game/player/PlayerController.h"
#include "game/screens/ConfirmDialog.h"
#include "game/screens/OfflineEarnings.h"
#include "game/screens/RateUsDialog.h"
#include "game/screens/TokenAmounts.h"
#include "game/screens/UiWorker.h"

namespace game {

namespace {

// One row of the money formatter: amounts below `below` are divided by `unit`
// and cut to `decimals` places.
struct Shortening {
    int64_t below;
    int64_t unit;
    int decimals;
    char suffix;
};

// Searched from the top, and the first row whose limit lies above the amount wins, so limits must
// rise. Each unit must also divide evenly by ten to the power of its decimals, as Shorten relies
// on that.
constexpr Shortening kShortenings[] = {
    {10'000, 1'000, 2, 'K'},          {100'000, 1'000, 1, 'K'},         {1'000'000, 1'000, 0, 'K'},
    {10'000'000, 1'000'000, 2, 'M'},  {100'000'000, 1'000'000, 1, 'M'}, {1'000'000'000, 1'000'000, 0, 'M'},
    {INT64_MAX, 1'000'000'000, 2, 'B'},
};

// `n` / unit cut to the row's decimals; trailing zeros and a bare point are not written.
std::string Shorten(int64_t n, const Shortening& row) {
    // Integer arithmetic throughout, so nothing rounds up: 1010 in the first row gives places 100
    // and cut 1010 / 10 = 101, which splits into "1" and "01" for "1.01K". 12050 gives cut 120 in
    // the second row, and its zero decimal is dropped for "12K".
    int64_t places = 1;
    for (int i = 0; i < row.decimals; ++i) places *= 10;
    const int64_t cut = n / (row.unit / places);
    std::string text = std::to_string(cut / places);
    // Adding `places` puts a leading 1 in front, which substr removes; without it the remainder 1
    // of 101 would read as ".1" instead of ".01".
    std::string fraction = std::to_string(cut % places + places).substr(1);  // zero-padded
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text + row.suffix;
}

}  // namespace

void UiManager::RegisterFields(engine::Fields<UiManager>& f) {
    f.Required("startPanel", &UiManager::startPanel);
    f.Required("levelNumber", &UiManager::levelNumber);
    f.Required("totalCash", &UiManager::totalCash);
    f.Required("totalBTC", &UiManager::totalBTC);
    f.Required("uiHireManager", &UiManager::uiHireManager);
    f.Add("retryButton", &UiManager::retryButton);
    f.Add("joystick", &UiManager::joystick);
    f.Add("ratingDialog", &UiManager::ratingDialog);
    f.Add("retryConfirm", &UiManager::retryConfirm);
}

std::string UiManager::FormatNumber(int32_t n) {
    // Negative amounts leave here too, as plain integers.
    if (n < 1000) return std::to_string(n);
    for (const Shortening& row : kShortenings)
        if (n < row.below) return Shorten(n, row);
    return std::to_string(n);  // not reached: the last row takes every int32
}

std::string UiManager::FormatTokens(float amount) { return FormatTokenAmount(amount); }

int32_t UiManager::CurrentTime() const {
    const engine::UtcClock* clock = GetScene().GetServices().utcClock;
    // Falls back to the system's time when the scene's services hold no clock.
    return SaturateToInt32(clock ? clock->NowSeconds() : engine::UtcClock::SystemSeconds());
}

void UiManager::OnCreate() {
    GetScene().Publish(this);
    // Pay for time away opens over the start panel, so it lives on the display too.
    if (!Object().GetComponent<OfflineEarnings>()) Object().AddComponent<OfflineEarnings>();
}

void UiManager::OnDestroy() {
    GetScene().Withdraw(this);
}

void UiManager::OnStart() {
    // Must come before ConnectInputs, which takes the joystick from this player when the scene
    // field is empty.
    playerController = PlayerController::In(GetScene());
    dayCount();
    ConnectInputs();
    // Read before any pulse, because OnFrame overwrites the label's size; scaling the current size
    // instead would let it grow from frame to frame.
    cashFontSize_ = totalCash->fontSize;
    CoinFlights::CreateOn(*this);
}

void UiManager::OnFixedStep() {
    const PlayerController* player = playerController.Get();
    // Without a player the labels keep their last text.
    if (!player) return;
    totalCash->text = std::to_string(player->cashAmount);
    totalBTC->text = FormatTokens(player->btcAmount);
}

void UiManager::OnFrame() {
    if (cashFontSize_ > 0.0f) totalCash->fontSize = cashFontSize_ * CashBumpScale();
}

void UiManager::BumpCash() { cashBumpStart_ = Time().time; }

float UiManager::CashBumpScale() const {
    // Progress through the pulse from 0 to 1. Half way, at 0.11 seconds, the sine is 1 and the
    // scale 1.3; the initial start time far in the past puts this well above 1, so no pulse plays
    // at load.
    const double t = (Time().time - cashBumpStart_) / kCashBumpSeconds;
    if (t < 0.0 || t >= 1.0) return 1.0f;
    return 1.0f + (kCashBumpScale - 1.0f) * static_cast<float>(std::sin(t * 3.14159265358979));
}

void UiManager::dayCount() {
    engine::KeyValueStore& store = GetScene().Store();
    const int32_t now = CurrentTime();
    int32_t start = save::ReadStartUtc(store);
    // Zero stands for a start never stored; the current time is then saved and later sessions
    // count from it.
    if (start == 0) {
        start = now;
        save::WriteStartUtc(store, start);
    }
    // 64-bit difference: a corrupt start must not overflow; the quotient cuts toward zero.
    const int64_t day = (static_cast<int64_t>(now) - start) / kSecondsPerDay + 1;
    // The first 86400 seconds are day 1: 86399 seconds after the start gives "DAY 1", 172800 gives
    // "DAY 3".
    levelNumber->text = "DAY " + std::to_string(day);
}

void UiManager::ConnectInputs() {
    for (engine::Button* button : startPanel->GetComponentsInChildren<engine::Button>(true))
        button->onClick.Subscribe(*this, &UiManager::TapToStart);
    if (retryButton) retryButton->onClick.Subscribe(*this, &UiManager::RetryButton);
    if (!joystick && playerController) joystick = playerController->Object().GetComponent<engine::JoystickMover>();
    if (joystick) {
        joystick->SetEnabled(tapToStart);  // the player stands still until the first tap
        joystick->onMoveStart.Subscribe(*this, &UiManager::OnJoystickMoveStart);
        joystick->onMoveEnd.Subscribe(*this, &UiManager::OnJoystickMoveEnd);
    }
}

void UiManager::TapToStart() {
    tapToStart = true;
    startPanel->SetActive(false);
    if (joystick) joystick->SetEnabled(true);
    // The stored flag keeps this prompt to one attempt, even if the routine is started again by
    // another tap or after a reload.
    StartRoutine(ShowRatings());
}

void UiManager::RetryButton() {
    if (!retryConfirm) return StartOver();
    // The answer may come after this object is gone, so the callback holds a checked reference
    // instead of a bare `this`.
    retryConfirm->Ask([self = engine::Ref<UiManager>(this)] {
        if (self) self->StartOver();
    });
}

void UiManager::StartOver() {
    if (engine::SceneManager* scenes = GetScene().GetServices().scenes) scenes->RequestReload();
}

void UiManager::OnJoystickMoveStart() {
    if (PlayerController::In(GetScene())) PlayerController::In(GetScene())->OnMoveStart();
}

void UiManager::OnJoystickMoveEnd() {
    if (PlayerController::In(GetScene())) PlayerController::In(GetScene())->OnMoveEnd();
}

// Takes effect only if set before ShowRatings creates its client; an empty function brings back
// the dialog's own client.
void UiManager::SetReviewClientFactory(std::function<std::unique_ptr<ReviewClient>()> factory) {
    reviewClientFactory_ = std::move(factory);
}

std::unique_ptr<ReviewClient> UiManager::CreateReviewClient() {
    // The factory wins over the scene's dialog. Null means there is no service to ask, and
    // ShowRatings then ends with the rated flag already stored.
    if (reviewClientFactory_) return reviewClientFactory_();
    if (RateUsDialog* dialog = ratingDialog.Get()) return dialog->CreateClient();
    return nullptr;
}

// Runs as a coroutine whose locals live across the waits: the client stays alive until both steps
// end, and the shared task pointers keep each result readable even if the service drops its own
// copy.
engine::Routine UiManager::ShowRatings() {
    co_await engine::Wait{kRatingDelay};
    engine::KeyValueStore& store = GetScene().Store();
    if (save::ReadRated(store)) co_return;
    // Stored before the service is asked, so a failed attempt is never repeated.
    save::WriteRated(store);
    std::unique_ptr<ReviewClient> client = CreateReviewClient();
    co_await engine::Wait{kReviewClientDelay};
    if (!client) co_return;
    std::shared_ptr<ReviewTask> request = client->RequestReviewFlow();
    auto requested = [&request] { return request->done; };
    co_await engine::WaitUntil(requested);
    if (request->Failed()) co_return;
    // Reached only after the request completed without an error, so the flow passed on is valid to
    // read.
    std::shared_ptr<ReviewTask> launch = client->LaunchReviewFlow(*request);
    auto launched = [&launch] { return launch->done; };
    // The launch's outcome is not examined; success and failure alike end the routine and release
    // the client.
    co_await engine::WaitUntil(launched);
}

}  // namespace game
