#include "game/effects/PayInRing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace {

constexpr engine::Color kLitColor{1.0f, 0.80f, 0.22f, 1.0f};
constexpr engine::Color kUnlitColor{0.17f, 0.20f, 0.32f, 0.5f};  // reads on light and dark floors
constexpr engine::Color kCoinColor{1.0f, 0.78f, 0.22f, 1.0f};
constexpr float kLitEmission = 0.75f;     // the paid part glows a little in shadow too
constexpr float kFloorLift = 0.075f;     // over the areas' floor tiles (their top is at 0.04 to 0.055) [m]
constexpr float kSegmentWidth = 0.22f;   // across the ring [m]
constexpr float kSegmentHeight = 0.02f;  // [m]
constexpr float kSegmentFill = 0.78f;    // share of its arc a segment covers; the rest is the gap
constexpr float kCoinHop = 0.9f;         // height of a coin's arc over its straight line [m]
constexpr float kCoinSize = 0.5f;        // diameter [m]

engine::MeshRenderer* AddSegment(engine::Scene& scene, engine::SceneObject& root, int index) {
    constexpr float kPi = 3.14159265f;
    const float angle = 2.0f * kPi * (static_cast<float>(index) + 0.5f) / PayInRing::kSegments;
    engine::SceneObject* segment = scene.CreateObject("Segment" + std::to_string(index), &root);
    // Clockwise seen from above, from the far side of the pad (+Z).
    segment->SetLocalPosition({std::sin(angle) * PayInRing::kRadius, 0.0f, std::cos(angle) * PayInRing::kRadius});
    segment->SetLocalEuler({0.0f, angle * 180.0f / kPi, 0.0f});
    auto* renderer = segment->AddComponent<engine::MeshRenderer>();
    renderer->primitive = engine::Primitive::RoundedBox;
    const float arc = 2.0f * kPi * PayInRing::kRadius / PayInRing::kSegments;
    renderer->size = {arc * kSegmentFill, kSegmentHeight, kSegmentWidth};
    renderer->cornerRadius = kSegmentHeight * 0.5f;
    return renderer;
}

}  // namespace

PayInRing& PayInRing::Ensure(engine::Scene& scene) {
    if (PayInRing* ring = In(scene)) return *ring;
    return *scene.CreateObject("PayInRing")->AddComponent<PayInRing>();
}

float PayInRing::PaidShare(int32_t fullPrice, int32_t remaining) {
    if (fullPrice <= 0) return 1.0f;
    const double paid = static_cast<double>(fullPrice) - std::max(remaining, 0);
    return static_cast<float>(std::clamp(paid / fullPrice, 0.0, 1.0));
}

int PayInRing::LitFor(float share) {
    // Rounded down: the last segment lights with the last payment, not before.
    return std::clamp(static_cast<int>(std::floor(share * kSegments + 1e-4f)), 0, kSegments);
}

void PayInRing::OnCreate() {
    GetScene().Publish(this);
    engine::Scene& scene = GetScene();
    segmentsRoot_ = scene.CreateObject("Segments", &Object());
    for (int i = 0; i < kSegments; ++i) segments_.emplace_back(AddSegment(scene, *segmentsRoot_, i));
    segmentsRoot_->SetActive(false);
}

void PayInRing::OnDestroy() { GetScene().Withdraw(this); }

void PayInRing::Show(glm::vec3 padCentre, float share) {
    Object().SetPosition(padCentre + glm::vec3(0.0f, kFloorLift, 0.0f));
    share_ = share;
    Light(LitFor(share));
    shownAt_ = Time().time;
    if (segmentsRoot_) segmentsRoot_->SetActive(true);
}

void PayInRing::Light(int lit) {
    if (lit == lit_) return;
    lit_ = lit;
    for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
        engine::MeshRenderer* segment = segments_[i].Get();
        if (!segment) continue;
        segment->SetColor(i < lit ? kLitColor : kUnlitColor);
        segment->Properties().SetFloat("_Emission", i < lit ? kLitEmission : 0.0f);
    }
}

glm::vec3 PayInRing::FillFront() const {
    const float angle = 2.0f * 3.14159265f * share_;
    return Object().Position() + glm::vec3(std::sin(angle) * kRadius, 0.05f, std::cos(angle) * kRadius);
}

bool PayInRing::IsShown() const { return segmentsRoot_ && segmentsRoot_->ActiveSelf(); }

void PayInRing::OnFrame() {
    std::erase_if(coins_, [](const engine::Ref<engine::SceneObject>& coin) { return !coin; });
    if (IsShown() && Time().time - shownAt_ > kLinger) segmentsRoot_->SetActive(false);
}

void PayInRing::SendCoin(glm::vec3 from, glm::vec3 to) {
    if (Time().time - lastCoinAt_ < kCoinGap) return;
    lastCoinAt_ = Time().time;
    engine::Scene& scene = GetScene();
    engine::SceneObject* coin = scene.CreateObject("PayInCoin");  // not under the ring, which moves pads
    coin->SetPosition(from);
    coin->SetLocalEuler({90.0f, 0.0f, 0.0f});  // standing, its face to the camera
    auto* renderer = coin->AddComponent<engine::MeshRenderer>();
    renderer->primitive = engine::Primitive::Cylinder;
    renderer->size = {kCoinSize, kCoinSize * 0.12f, kCoinSize};
    renderer->segments = 20;
    renderer->SetColor(kCoinColor);
    renderer->Properties().SetFloat("_Emission", 0.3f);
    engine::Ref<engine::SceneObject> flying(coin);
    coins_.push_back(flying);
    engine::TweenJump(*coin, to, kCoinHop, 1, kCoinFlightSeconds, [flying] {
        if (engine::SceneObject* landed = flying.Get()) landed->GetScene().Destroy(landed);
    });
}

int PayInRing::CoinsInFlight() const {
    return static_cast<int>(std::count_if(coins_.begin(), coins_.end(), [](const auto& coin) {
        return coin && !coin->IsDestroyed();
    }));
}

void ShowPayIn(engine::Scene& scene, glm::vec3 player, glm::vec3 pad, int32_t fullPrice, int32_t remaining) {
    PayInRing& ring = PayInRing::Ensure(scene);
    ring.Show(pad, PayInRing::PaidShare(fullPrice, remaining));
    // Onto the ring where it is filling, not straight down through the player standing on the pad.
    ring.SendCoin(player + glm::vec3(0.0f, 1.1f, 0.0f), ring.FillFront());
}

}  // namespace game
