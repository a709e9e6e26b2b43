/*
 * Turns staff pay during play into a rate, and the rate into an offer at the next start. Reported
 * pay gathers in a counter that a once-a-second routine folds into two decaying sums, whose
 * quotient is the rate. At start the stored rate, offer and last-seen time are read first, then
 * the new absence is added and stamped, and only then does the panel show and sampling begin. Both
 * ways of collecting end in one crediting step, which refuses an empty offer, so an offer pays
 * once.
 */
#include "game/screens/OfflineEarnings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/platform/UtcClock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/core/Names.h"
#include "game/core/Saturate.h"
#include "game/effects/SoundHapticManager.h"
#include "game/player/ItemCarrier.h"
#include "game/player/PlayerController.h"
#include "game/screens/UiManager.h"

namespace game {

namespace {

constexpr engine::Color kBackdrop{0.11f, 0.14f, 0.25f, 0.53f};
constexpr engine::Color kCard{0.98f, 0.98f, 0.99f, 1.0f};  // opaque: the start panel lies below
constexpr engine::Color kInk{0.20f, 0.22f, 0.35f, 1.0f};
constexpr engine::Color kSoftInk{0.42f, 0.44f, 0.57f, 1.0f};
constexpr engine::Color kCashGreen{0.17f, 0.54f, 0.24f, 1.0f};
constexpr engine::Color kCollectFace{0.25f, 0.49f, 1.0f, 1.0f};
constexpr engine::Color kVideoFace{0.26f, 0.71f, 0.51f, 1.0f};
constexpr engine::Color kRibbon{1.0f, 0.54f, 0.36f, 1.0f};

// A widget of type T on a new child `name` of `parent`, spanning the parent's
// width less `margin` on each side, its top `top` reference pixels down.
template <class T>
T* AddRow(engine::SceneObject& parent, std::string name, float top, float height, float margin = 50.0f) {
    engine::SceneObject* object = parent.GetScene().CreateObject(std::move(name), &parent);
    T* widget = object->AddComponent<T>();
    widget->anchorMin = {0.0f, 0.0f};
    widget->anchorMax = {1.0f, 0.0f};
    widget->pivot = {0.5f, 0.0f};
    widget->offset = {0.0f, top};
    // The size is added to the span between the anchors, so a negative width insets the row:
    // margin 50 on the 900 wide card leaves 800.
    widget->size = {-2.0f * margin, height};
    return widget;
}

engine::Label* AddText(engine::SceneObject& parent, std::string name, float top, float height, float fontSize,
                       engine::Color color) {
    engine::Label* label = AddRow<engine::Label>(parent, std::move(name), top, height);
    label->fontSize = fontSize;
    label->color = color;
    label->wrap = true;
    return label;
}

// A button in the card's bottom row: on the left half or the right half.
engine::Button* AddBottomButton(engine::SceneObject& card, std::string name, bool right, std::string text,
                                engine::Color face) {
    engine::SceneObject* object = card.GetScene().CreateObject(std::move(name), &card);
    engine::Button* button = object->AddComponent<engine::Button>();
    const float side = right ? 1.0f : 0.0f;
    button->anchorMin = button->anchorMax = {side, 1.0f};
    button->pivot = {side, 1.0f};
    // Offsets point inward from the bottom corner. On the 900 wide card the left button covers 50
    // to 420 and the right one 480 to 850, which leaves a gap of 60 between them.
    button->offset = {right ? -50.0f : 50.0f, -50.0f};
    button->size = {370.0f, 140.0f};
    button->text = std::move(text);
    button->color = face;
    button->fontSize = 50.0f;
    return button;
}

}  // namespace

// --- measuring --------------------------------------------------------------------

void NoteStaffService(const engine::Scene& scene, const ItemCarrier* server, int32_t cash) {
    if (!server || server->IsPlayer()) return;
    if (OfflineEarnings* away = OfflineEarnings::In(scene)) away->NoteStaffIncome(cash);
}

// Only gathers the pay; the rate does not move until the next sample takes it. A negative amount
// counts as 0, so it cannot lower the rate.
void OfflineEarnings::NoteStaffIncome(int32_t cash) { unsampledCash_ += std::max(cash, 0); }

float OfflineEarnings::CashRate() const {
    // The floor on the divisor keeps early pay from looking like a high rate: 30 cash in the first
    // 10 seconds of an unseeded session gives 30 / 60 = 0.5 per second, not 3.
    return static_cast<float>(weightedCash_ / std::max(weightedSeconds_, kWarmUpSeconds));
}

// Sets both sums so that their quotient is the stored rate: 2 cash per second becomes 360 cash
// over 180 seconds. A rate of 0 leaves the sums empty, and the warm-up floor then applies.
void OfflineEarnings::SeedRate(float storedRate) {
    if (storedRate <= 0.0f) return;
    weightedSeconds_ = kRateTimeConstant;
    weightedCash_ = storedRate * kRateTimeConstant;
}

engine::Routine OfflineEarnings::MeasureRate() {
    // About 0.9945 for one-second samples. Both sums shrink by this same factor, so steady pay
    // keeps a steady rate, while the weighted seconds level off near 180 instead of growing with
    // the session.
    const double keep = std::exp(-kSampleSeconds / kRateTimeConstant);
    for (int sample = 1;; ++sample) {
        co_await engine::Wait{kSampleSeconds};
        // The exchange empties the counter as it is read, so each payment enters the sums exactly
        // once.
        weightedCash_ = weightedCash_ * keep + static_cast<double>(std::exchange(unsampledCash_, 0));
        weightedSeconds_ = weightedSeconds_ * keep + kSampleSeconds;
        if (sample % kSamplesPerSave == 0) SaveRate();
    }
}

void OfflineEarnings::SaveRate() {
    engine::KeyValueStore* store = GetScene().GetServices().store;
    if (!store) return;
    store->Batch([&] {
        save::WriteStaffCashRate(*store, CashRate());
        save::WriteLastSeenUtc(*store, Now());
    });
}

int32_t OfflineEarnings::Now() const {
    const engine::UtcClock* clock = GetScene().GetServices().utcClock;
    return SaturateToInt32(clock ? clock->NowSeconds() : engine::UtcClock::SystemSeconds());
}

// --- the offer --------------------------------------------------------------------

void OfflineEarnings::OnCreate() { GetScene().Publish(this); }

void OfflineEarnings::OnDestroy() {
    SaveRate();
    GetScene().Withdraw(this);
}

void OfflineEarnings::OnStart() {
    engine::KeyValueStore& store = GetScene().Store();
    // Read once, so the absence is measured up to the same second that is stamped below; no second
    // is lost or paid twice between the two.
    const int32_t now = Now();
    // Must come before MakeOffer, which prices the absence with CashRate: unseeded, the sums are 0
    // and the absence would earn nothing.
    SeedRate(save::ReadStaffCashRate(store, kMaxCashRate));
    offer_ = save::ReadAwayOffer(store, kMaxOfferCash, kMaxPaidSeconds);
    // The stored offer knows only its paid seconds, so a waiting offer counts its time away from
    // those; MakeOffer then adds the whole new absence.
    awaySeconds_ = offer_.seconds;
    const int32_t absence = AbsenceSince(store, now);
    // One transaction: the absence is either still unpaid and unstamped, or
    // stamped and in the stored offer, whenever the game dies.
    store.Batch([&] {
        MakeOffer(absence);
        save::WriteLastSeenUtc(store, now);
    });
    // Tests the offer, not the absence, so one left from an earlier run shows again even when this
    // start added nothing.
    if (offer_.cash > 0) ShowOffer();
    StartRoutine(MeasureRate());
}

// Seconds since the game last ran; 0 for a save that never stored it and for a clock set back.
int32_t OfflineEarnings::AbsenceSince(const engine::KeyValueStore& store, int32_t now) const {
    const std::optional<int32_t> lastSeen = save::ReadLastSeenUtc(store);
    if (!lastSeen || now <= *lastSeen) return 0;
    // Subtracted in 64 bits, because a negative stored time could push the difference past the
    // 32-bit range.
    return SaturateToInt32(static_cast<int64_t>(now) - *lastSeen);
}

// Adds to a waiting offer within its remaining seconds. With 6000 seconds already in it, an
// absence of 3000 pays for only 1200, which at 0.5 per second is 600 cash. A full offer leaves 0
// seconds, so the cash is 0 and nothing changes. An absence of exactly 300 seconds pays nothing.
void OfflineEarnings::MakeOffer(int32_t absence) {
    if (absence <= kMinAwaySeconds || !AnyStaffHired()) return;
    const int32_t paidSeconds = std::min(absence, kMaxPaidSeconds - offer_.seconds);
    const auto cash = static_cast<int32_t>(std::floor(static_cast<double>(CashRate()) * paidSeconds));
    if (cash <= 0) return;
    offer_.cash = std::min(SaturatingAdd(offer_.cash, cash), kMaxOfferCash);
    offer_.seconds += paidSeconds;
    awaySeconds_ = SaturatingAdd(awaySeconds_, absence);
    save::WriteAwayOffer(GetScene().Store(), offer_);
}

bool OfflineEarnings::AnyStaffHired() const {
    const engine::Scene& scene = GetScene();
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (const Block* area : scene.Root(i)->GetComponentsInChildren<Block>(true))
            if (area->GetOfficeWorkerNum() > 0) return true;
    return false;
}

void OfflineEarnings::Collect() {
    if (!waitingForVideo_) Credit(offer_.cash);
}

void OfflineEarnings::CollectDoubled() {
    if (offer_.cash <= 0 || waitingForVideo_) return;
    // Set before the request, because the outcome handler clears it and runs directly when there
    // is no ad manager. While it is set, Collect does nothing, so the plain amount cannot be taken
    // during the video.
    waitingForVideo_ = true;
    collectButton->interactable = false;
    doubleButton->interactable = false;
    messageText->text = "Loading the video...";
    AdManager* ads = AdManager::In(GetScene());
    if (!ads) return OnVideoEnded(AdManager::VideoOutcome::Failed);
    // The outcome may arrive after this component is gone; the reference then yields null and the
    // outcome is dropped.
    engine::Ref<OfflineEarnings> self(this);
    ads->ShowRewardVideo([self](AdManager::VideoOutcome outcome) {
        if (OfflineEarnings* away = self.Get()) away->OnVideoEnded(outcome);
    });
}

void OfflineEarnings::OnVideoEnded(AdManager::VideoOutcome outcome) {
    waitingForVideo_ = false;
    if (offer_.cash <= 0) return;
    // The stored offer stays at its single amount until Credit clears it, so doubling happens only
    // in the sum handed over.
    if (outcome == AdManager::VideoOutcome::Earned) return Credit(SaturatingAdd(offer_.cash, offer_.cash));
    collectButton->interactable = true;
    // Stays off after a failed or unfinished video; ShowOffer turns it on again the next time an
    // offer is shown.
    doubleButton->interactable = false;
    const std::string plain = "$" + UiManager::FormatNumber(offer_.cash);
    messageText->text = outcome == AdManager::VideoOutcome::NotEarned
                            ? "The video was closed early: no double this time. Your " + plain + " are still here."
                            : "No video can play right now. Your " + plain + " are still here: collect them.";
}

// One transaction with the wallet: a kill leaves either the offer or the cash, never both.
void OfflineEarnings::Credit(int32_t cash) {
    PlayerController* player = PlayerController::In(GetScene());
    // Without a player the offer stays stored and the panel stays open, so nothing is lost.
    if (!player || offer_.cash <= 0) return;
    engine::KeyValueStore& store = GetScene().Store();
    store.Batch([&] {
        player->cashAmount = SaturatingAdd(player->cashAmount, cash);
        save::WriteTotalCash(store, player->cashAmount);
        save::WriteAwayOffer(store, {});
        save::WriteLastSeenUtc(store, Now());
    });
    // Clears the copy in memory to match the store; a further press then finds cash 0 and is
    // refused above.
    offer_ = {};
    if (SoundHapticManager* sounds = SoundHapticManager::In(GetScene())) sounds->Play(effects::kBuyCash);
    if (UiManager* ui = UiManager::In(GetScene())) ui->BumpCash();
    if (panel) panel->SetActive(false);
}

// --- the panel --------------------------------------------------------------------

std::string OfflineEarnings::FormatAway(int32_t seconds) {
    // Rounds down: 59 seconds gives "0 min" and 7500 gives "2 h 05 min". From a day up the minutes
    // are dropped, so 273600 seconds, or 76 hours, gives "3 d 4 h".
    const int32_t minutes = std::max(seconds, 0) / 60;
    const int32_t hours = minutes / 60;
    if (hours == 0) return std::to_string(minutes) + " min";
    if (hours < 24) {
        const int32_t rest = minutes % 60;
        return std::to_string(hours) + " h " + (rest < 10 ? "0" : "") + std::to_string(rest) + " min";
    }
    return std::to_string(hours / 24) + " d " + std::to_string(hours % 24) + " h";
}

void OfflineEarnings::ShowOffer() {
    // Built on first need and only hidden after collecting, so the texts and button states below
    // are set at every showing.
    if (!panel) BuildPanel();
    awayText->text = "While you were away (" + FormatAway(awaySeconds_) + "),\nyour staff kept working:";
    amountText->text = "$" + UiManager::FormatNumber(offer_.cash);
    messageText->text = awaySeconds_ > kMaxPaidSeconds ? "Staff pay counts up to " + FormatAway(kMaxPaidSeconds) + " away." : "";
    collectButton->interactable = true;
    doubleButton->interactable = true;
    panel->SetActive(true);
}

void OfflineEarnings::BuildPanel() {
    engine::Scene& scene = GetScene();
    engine::SceneObject* root = scene.CreateObject("AwayPanel", &Object());
    engine::Panel* backdrop = root->AddComponent<engine::Panel>();
    // Anchors at opposite corners with size 0 fill the parent, which is also the shape
    // AnyPanelOpen looks for in a covering panel.
    backdrop->anchorMin = {0.0f, 0.0f};
    backdrop->anchorMax = {1.0f, 1.0f};
    backdrop->size = {0.0f, 0.0f};
    backdrop->color = kBackdrop;
    backdrop->cornerRadius = 0.0f;
    backdrop->shadow = false;
    engine::SceneObject* card = scene.CreateObject("Card", root);
    engine::Panel* face = card->AddComponent<engine::Panel>();
    face->size = {900.0f, 780.0f};
    face->color = kCard;
    face->cornerRadius = 64.0f;
    // Starting 50 above the card's top edge with height 100, the ribbon sits half outside the
    // card; margin 160 makes it 580 wide.
    engine::Panel* ribbon = AddRow<engine::Panel>(*card, "Ribbon", -50.0f, 100.0f, 160.0f);
    ribbon->color = kRibbon;
    ribbon->cornerRadius = 50.0f;
    engine::Label* title = AddText(ribbon->Object(), "Title", 0.0f, 100.0f, 50.0f, engine::Color{});
    title->wrap = false;
    title->text = "WELCOME BACK!";
    awayText = AddText(*card, "Away", 90.0f, 140.0f, 46.0f, kInk);
    amountText = AddText(*card, "Amount", 240.0f, 150.0f, 120.0f, kCashGreen);
    messageText = AddText(*card, "Message", 400.0f, 130.0f, 38.0f, kSoftInk);
    collectButton = AddBottomButton(*card, "Collect", false, "COLLECT", kCollectFace);
    doubleButton = AddBottomButton(*card, "Double", true, "x2 VIDEO", kVideoFace);
    collectButton->onClick.Subscribe(*this, &OfflineEarnings::Collect);
    doubleButton->onClick.Subscribe(*this, &OfflineEarnings::CollectDoubled);
    panel = root;
}

}  // namespace game
