/*
 * Flies coins across the window to the cash counter when a payout is shown. LaunchPayout projects
 * the paying place to window pixels and queues flights with staggered launch times; OnLateStep
 * gives each due flight a pooled coin, moves it along PathPoint's arc and lands it. A flight knows
 * its coin by an index into both coins_ and busy_, so the two must grow together and keep their
 * slots in place. A landed coin is hidden for reuse, and a new one is built only when none is
 * free.
 */
#include "game/effects/CoinFlights.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/screens/UiManager.h"

namespace game {

namespace {

constexpr engine::Color kRim{0.96f, 0.70f, 0.16f, 1.0f};
constexpr engine::Color kFace{1.0f, 0.85f, 0.37f, 1.0f};
constexpr engine::Color kSign{0.69f, 0.45f, 0.05f, 1.0f};
constexpr float kEdgeMargin = 40.0f;   // a station off screen sends its coins from the nearest edge [px]
constexpr float kArcLift = 0.35f;      // how far the arc rises, as a share of the flight's length
constexpr float kArcSideways = 0.3f;   // how far it bends to a side, as a share of the length
// Sides of the coins of one payout, so that a handful fan out instead of lining up.
constexpr float kSides[CoinFlights::kMaxCoinsPerPayout] = {0.0f, 0.8f, -0.7f, 0.4f, -0.35f, 1.0f};

engine::Panel* AddDisc(engine::Scene& scene, std::string name, engine::SceneObject* parent, engine::Color color) {
    auto* disc = scene.CreateObject(std::move(name), parent)->AddComponent<engine::Panel>();
    disc->color = color;
    disc->cornerRadius = 1000.0f;  // rounding stops at half the side: always a circle
    disc->shadow = false;
    disc->blocksPresses = false;
    return disc;
}

// A gold disc with a lighter face and a "$", made once and reused.
engine::SceneObject* MakeCoin(engine::Scene& scene, engine::SceneObject& layer) {
    engine::Panel* rim = AddDisc(scene, "Coin", &layer, kRim);
    // With both anchors at zero the offset counts from the layer's zero corner, which is what
    // Place relies on when it writes a position there.
    rim->anchorMin = rim->anchorMax = glm::vec2(0.0f);
    rim->size = glm::vec2(CoinFlights::kCoinSize);
    engine::Panel* face = AddDisc(scene, "Face", &rim->Object(), kFace);
    // Anchors apart and no size of its own: the face spans 68% of the rim and follows it when
    // Place resizes the coin.
    face->anchorMin = glm::vec2(0.16f);
    face->anchorMax = glm::vec2(0.84f);
    face->size = glm::vec2(0.0f);
    auto* sign = scene.CreateObject("Sign", &rim->Object())->AddComponent<engine::Label>();
    sign->text = "$";
    sign->color = kSign;
    sign->fontSize = CoinFlights::kCoinSize * 0.55f;
    sign->anchorMin = glm::vec2(0.0f);
    sign->anchorMax = glm::vec2(1.0f);
    sign->size = glm::vec2(0.0f);
    return &rim->Object();
}

}  // namespace

CoinFlights* CoinFlights::CreateOn(UiManager& hud) {
    engine::Scene& scene = hud.GetScene();
    engine::SceneObject* layer = scene.CreateObject("CoinFlights", &hud.Object());
    // The layer's panel is more than a parent for the coins: CanLaunch reads its rect as the
    // window size, so it must keep filling the window.
    auto* canvas = layer->AddComponent<engine::Panel>();
    canvas->color = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    canvas->shadow = false;
    canvas->blocksPresses = false;
    canvas->anchorMin = glm::vec2(0.0f);
    canvas->anchorMax = glm::vec2(1.0f);
    canvas->size = glm::vec2(0.0f);
    auto* flights = layer->AddComponent<CoinFlights>();
    flights->hud_ = &hud;
    return flights;
}

// Halves the amount rounding up: 1 gives 1 coin, 3 gives 2, and 11 or more gives 6. The sum is
// done in 64 bits because adding 1 to the largest int32_t would overflow.
int CoinFlights::CoinsFor(int32_t amount) {
    if (amount <= 0) return 0;
    return static_cast<int>(std::min<int64_t>((static_cast<int64_t>(amount) + 1) / 2, kMaxCoinsPerPayout));
}

// From (0, 0) to (100, 0) with side 0 the bend is (50, -35), and t = 0.5 gives (50, -17.5): the
// curve rises half as far as its bend. Side 1 would move the bend 30 pixels across. When both ends
// coincide, `across` is zero, which avoids dividing by a zero length.
glm::vec2 CoinFlights::PathPoint(glm::vec2 from, glm::vec2 to, float side, float t) {
    const glm::vec2 span = to - from;
    const float length = glm::length(span);
    const glm::vec2 across = length > 0.0f ? glm::vec2(-span.y, span.x) / length : glm::vec2(0.0f);
    const glm::vec2 bend = (from + to) * 0.5f + across * (side * kArcSideways * length) +
                           glm::vec2(0.0f, -kArcLift * length);  // screen +y is down: the arc rises
    const float u = 1.0f - t;
    return u * u * from + 2.0f * u * t * bend + t * t * to;  // a quadratic curve through `bend`'s pull
}

void CoinFlights::OnCreate() { GetScene().Publish(this); }

void CoinFlights::OnDestroy() { GetScene().Withdraw(this); }

// `windowSize` may be used only when this returns true; on some failures it is left as it was.
bool CoinFlights::CanLaunch(glm::vec2& windowSize) const {
    const UiManager* hud = hud_.Get();
    const engine::Screen* screen = Object().GetComponentInParent<engine::Screen>();
    const auto* canvas = Object().GetComponent<engine::Panel>();
    if (!hud || !hud->tapToStart || !hud->totalCash || !screen || screen->Scale() <= 0.0f || !canvas) return false;
    windowSize = canvas->ScreenRect().size;
    // Screens never laid out (a headless run) leave every rect empty.
    return windowSize.x > 0.0f && windowSize.y > 0.0f && hud->totalCash->ScreenRect().size.x > 0.0f;
}

glm::vec2 CoinFlights::Counter() const {
    const UiManager* hud = hud_.Get();
    if (!hud || !hud->totalCash) return glm::vec2(0.0f);
    const engine::Label& counter = *hud->totalCash;
    const engine::UiRect& rect = counter.ScreenRect();
    // Into the digits, not the empty end of a wide label.
    if (counter.align == engine::TextAlign::Left) return {rect.min.x + rect.size.y * 0.4f, rect.Center().y};
    if (counter.align == engine::TextAlign::Right) return {rect.Max().x - rect.size.y * 0.4f, rect.Center().y};
    return rect.Center();
}

void CoinFlights::LaunchPayout(glm::vec3 worldFrom, int32_t amount) {
    glm::vec2 window{0.0f};
    engine::Camera* camera = engine::Camera::Main(GetScene());
    if (!camera || !CanLaunch(window)) return;
    const glm::vec3 projected = camera->WorldToScreen(worldFrom, window);
    // A place that is not in front of the camera has no usable projection, so its coins start from
    // the bottom middle.
    glm::vec2 from = projected.z > 0.0f ? glm::vec2(projected) : glm::vec2(window.x * 0.5f, window.y);
    from = glm::clamp(from, glm::vec2(kEdgeMargin), window - kEdgeMargin);
    // Waiting flights count against the limit too: with 20 queued or flying, a payout of 12 sends
    // 4 coins instead of 6. The limit per payout also keeps the index into kSides in range.
    const int coins = std::min(CoinsFor(amount), kMaxCoinsInFlight - InFlight());
    for (int i = 0; i < coins; ++i)
        flights_.push_back(Flight{Time().time + kLaunchGap * i, from, kSides[i], kWaiting});
}

// Passes over slots whose object is gone but leaves them in place, since removing one would shift
// the indices other flights hold.
int CoinFlights::FreeCoin() const {
    for (size_t i = 0; i < coins_.size(); ++i)
        if (!busy_[i] && coins_[i]) return static_cast<int>(i);
    return -1;
}

void CoinFlights::OnLateStep() {
    const double now = Time().time;
    // Read anew each step, so coins already in the air still end at the counter if it moves.
    const glm::vec2 counter = Counter();
    for (Flight& flight : flights_) {
        const float t = static_cast<float>((now - flight.launchTime) / kFlightSeconds);
        if (t < 0.0f) continue;
        if (flight.coin == kWaiting) {
            flight.coin = FreeCoin();
            if (flight.coin < 0) {
                flight.coin = static_cast<int>(coins_.size());
                coins_.emplace_back(MakeCoin(GetScene(), Object()));
                busy_.push_back(false);
            }
            busy_[flight.coin] = true;
        }
        // Capped at 1 so that a long frame cannot carry the coin past the counter. The easing
        // starts and ends slowly: a quarter of the time covers about 16% of the curve parameter.
        const float s = std::min(t, 1.0f);
        const glm::vec2 at = PathPoint(flight.from, counter, flight.side, s * s * (3.0f - 2.0f * s));  // eased
        if (t >= 1.0f)
            Land(flight, at);
        else
            Place(flight, at, t);
    }
    // Landed flights are only marked inside the loop; erasing there would invalidate the loop's
    // iterators and the reference Land works on.
    std::erase_if(flights_, [](const Flight& f) { return f.coin == kLanded; });
}

void CoinFlights::Place(const Flight& flight, glm::vec2 at, float t) {
    engine::SceneObject* coin = coins_[flight.coin].Get();
    const engine::Screen* screen = Object().GetComponentInParent<engine::Screen>();
    if (!coin || !screen || screen->Scale() <= 0.0f) return;
    auto* rim = coin->GetComponent<engine::Panel>();
    // `at` is in window pixels and the offset in reference pixels: at scale 2, pixel 600 becomes
    // 300.
    rim->offset = at / screen->Scale();
    // Pops out of the station, shrinks a little into the counter.
    rim->size = glm::vec2(kCoinSize * (0.8f + 0.35f * std::sin(t * 3.14159265f) - 0.1f * t));
    // Shown only after it has been placed, as a reused coin still has the position of its last
    // landing.
    coin->SetActive(true);
}

// The slot must be released before flight.coin becomes kLanded, which is no valid index. The
// arrival counts even if the coin's object is gone.
void CoinFlights::Land(Flight& flight, glm::vec2 at) {
    if (engine::SceneObject* coin = coins_[flight.coin].Get()) coin->SetActive(false);
    busy_[flight.coin] = false;
    flight.coin = kLanded;
    ++arrived_;
    lastArrival_ = at;
    if (UiManager* hud = hud_.Get()) hud->BumpCash();
}

void ShowPayout(engine::Scene& scene, glm::vec3 worldFrom, int32_t amount) {
    if (CoinFlights* flights = CoinFlights::In(scene)) flights->LaunchPayout(worldFrom, amount);
}

}  // namespace game
