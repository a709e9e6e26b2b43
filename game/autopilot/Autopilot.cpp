#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Volume.h"
#include "engine/platform/InputEvents.h"
#include "engine/platform/Log.h"
#include "engine/ui/Widgets.h"
#include "game/autopilot/Survey.h"
#include "game/core/Kinds.h"
#include "game/player/PlayerController.h"

namespace game::autopilot {

namespace {

constexpr double kIdleSeconds = 0.5;       // a pause before asking again when nothing waits
constexpr double kStepOutSeconds = 3.0;    // longest walk out of a volume before walking back in
constexpr double kButtonWaitSeconds = 3.0; // longest wait for a panel's button to show
constexpr float kStepOutDistance = 1.0f;   // how far to step back out of a volume [m]
constexpr float kProgressDistance = 0.25f; // a walk counts as progress when the way shrinks this much [m]
constexpr int kSettleFrames = 3;           // frames after a release before the next press
constexpr double kRetrySeconds = 1.0;      // a stand without effect in a volume that acts on entry is tried again after [s]
constexpr int kRetries = 2;                // this many times
constexpr float kEntryClearance = 0.08f;   // room kept between a chosen spot and a spoiling volume [m]
constexpr float kAtEntry = 0.15f;          // close enough to the chosen spot [m]
constexpr float kTouchMargin = 0.1f;       // beyond the body's radius a volume surely no longer touches it [m]
constexpr double kObjectiveSeconds = 45.0; // one objective pursued this long without any payout is dropped
constexpr double kFailureWindow = 120.0;   // failed tries of one goal are counted over this many seconds
constexpr size_t kFailuresToDrop = 3;      // failed tries in the window that drop the goal

bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

}  // namespace

void Autopilot::Frame(engine::Scene& scene) {
    if (&scene != scene_) {
        scene_ = &scene;
        lastSceneTime_ = scene.Time().time;
        Release();
        goal_ = {};
        walker_.Reset();
    }
    now_ += std::max(0.0, scene.Time().time - lastSceneTime_);
    lastSceneTime_ = scene.Time().time;
    progress_.Sample(scene, now_);
    PlayerController* player = PlayerController::In(scene);
    if (!player) return;
    if (auto* body = player->Object().GetComponent<engine::CapsuleVolume>()) bodyRadius_ = body->radius;

    if (goal_.kind == GoalKind::None) {
        if (now_ - phaseSince_ < kIdleSeconds) return;
        StartGoal(scene, *player);
    } else if (goal_.done && goal_.done()) {
        Finish(true);
        StartGoal(scene, *player);
    }
    switch (goal_.kind) {
        case GoalKind::None: break;
        case GoalKind::Tap: DoPress(); break;
        case GoalKind::Enter: DoEnter(scene, *player); break;
        case GoalKind::Shop: phase_ == Phase::Press ? DoPress() : DoEnter(scene, *player); break;
        case GoalKind::Reach: DoReach(scene, *player); break;
    }
    CheckProgress(*player);
}

void Autopilot::StartGoal(engine::Scene& scene, PlayerController& player) {
    goal_ = planner_.Next(scene, now_);
    if (std::getenv("AUTOPILOT_TRACE") && goal_.kind != GoalKind::None)
        std::fprintf(stderr, "%7.1f cash %5d hands %zu %s at %.1f %.1f  %s\n", now_, player.cashAmount, player.listCarry.size(),
                     std::string(TextOf(player.carryType)).c_str(), player.Object().Position().x, player.Object().Position().z, goal_.what.c_str());
    phaseSince_ = now_;
    walker_.Reset();
    button_ = 0;
    pressStep_ = 0;
    if (goal_.what != carriedOver_) {
        lastProgressAt_ = now_;
        bestRemaining_ = 1e9f;
    }
    carriedOver_.clear();
    const std::string objective = goal_.objective.empty() ? goal_.what : goal_.objective;
    if (objective != objective_) {
        objective_ = objective;
        objectiveSince_ = now_;
    }
    lastProgressValue_ = goal_.progress ? goal_.progress() : 0;
    phase_ = goal_.kind == GoalKind::Tap ? Phase::Press : Phase::Walk;
    engine::SceneObject* target = goal_.target.Get();
    if (!target || goal_.kind == GoalKind::Tap) return;
    auto& nav = scene.GetSystem<engine::NavWorld>();
    spoilers_ = Spoilers(scene, player);
    spoilersAt_ = now_;
    // A spot inside the volume where the body touches nothing that would spoil the hands or the wallet.
    const auto clear = [&](glm::vec3 p) { return Clear(p, kEntryClearance); };
    if (!Survey::EntryPoint(nav, *target, bodyRadius_, &entry_, clear) && !Survey::EntryPoint(nav, *target, bodyRadius_, &entry_))
        entry_ = target->Position();
    retries_ = 0;
    const bool actsOnEntry = goal_.reenter || goal_.kind == GoalKind::Shop;
    if (actsOnEntry && Touching(player)) BeginStepOut(scene, player);
}

void Autopilot::Finish(bool done) {
    if (!done) {
        carriedOver_ = goal_.what;
        CountFailure();
    }
    Release();
    goal_ = {};
    phaseSince_ = now_;
}

void Autopilot::CountFailure() {
    // A delivery that keeps failing (the hands lose the item on the way, the
    // station never takes it) is dropped like a stuck goal.
    const std::string objective = goal_.objective.empty() ? goal_.what : goal_.objective;
    std::vector<double>& failures = failures_[objective];
    failures.erase(std::remove_if(failures.begin(), failures.end(), [&](double at) { return now_ - at > kFailureWindow; }),
                   failures.end());
    failures.push_back(now_);
    if (failures.size() < kFailuresToDrop) return;
    engine::Log::Info("autopilot: dropped \"" + objective + "\" after " + std::to_string(kFailuresToDrop) + " tries that got nowhere");
    ++progress_.goalsDropped;
    planner_.Avoid(objective, now_);
    failures.clear();
}

bool Autopilot::Inside(const PlayerController& player) const {
    const engine::SceneObject* target = goal_.target.Get();
    if (!target) return false;
    const float d = Survey::DistanceToVolume(*target, player.Object().Position());
    return d >= 0.0f && d < bodyRadius_ - Survey::kOverlap;
}

void Autopilot::DoEnter(engine::Scene& scene, PlayerController& player) {
    if (!goal_.target) return Finish(true);
    switch (phase_) {
        case Phase::StepOut:
            if (!Touching(player) || now_ - phaseSince_ > kStepOutSeconds) {
                phase_ = Phase::Walk;
                walker_.Reset();
                phaseSince_ = now_;
            }
            return Walk(scene, player, stepOutTo_);
        case Phase::Walk:
            // Inside, and touching nothing that spoils the hands, or at the chosen spot anyway.
            if (!Inside(player) || (!Clear(player.Object().Position(), 0.0f) && !AtEntry(player))) return Walk(scene, player, entry_);
            Release();
            phase_ = goal_.kind == GoalKind::Shop ? Phase::Press : Phase::Stand;
            phaseSince_ = now_;
            lastProgressAt_ = now_;
            return;
        case Phase::Stand:
            if (!Inside(player)) {
                phase_ = Phase::Walk;  // pushed out by a passer-by
                return;
            }
            if (now_ - phaseSince_ > goal_.standLimit) return Finish(false);
            // A volume that acts on the way in and did nothing: step out and walk in again.
            if (goal_.reenter && now_ - phaseSince_ > kRetrySeconds && retries_ < kRetries) {
                ++retries_;
                BeginStepOut(scene, player);
            }
            return;
        case Phase::Press: return;
    }
}

void Autopilot::BeginStepOut(engine::Scene& scene, const PlayerController& player) {
    engine::SceneObject* target = goal_.target.Get();
    glm::vec3 away = player.Object().Position() - target->Position();
    away.y = 0.0f;
    away = glm::length(away) > 0.01f ? glm::normalize(away) : glm::vec3(0.0f, 0.0f, -1.0f);
    if (!scene.GetSystem<engine::NavWorld>().NearestPoint(player.Object().Position() + away * kStepOutDistance, &stepOutTo_)) return;
    phase_ = Phase::StepOut;
    phaseSince_ = now_;
    walker_.Reset();
}

bool Autopilot::Clear(glm::vec3 p, float margin) const {
    return std::all_of(spoilers_.begin(), spoilers_.end(),
                       [&](const Footprint& s) { return s.Distance({p.x, p.z}) > bodyRadius_ + margin; });
}

bool Autopilot::AtEntry(const PlayerController& player) const {
    const glm::vec3 at = player.Object().Position();
    return glm::distance(glm::vec2(at.x, at.z), glm::vec2(entry_.x, entry_.z)) < kAtEntry;
}

bool Autopilot::Touching(const PlayerController& player) const {
    const engine::SceneObject* target = goal_.target.Get();
    if (!target) return false;
    const float d = Survey::DistanceToVolume(*target, player.Object().Position());
    return d >= 0.0f && d < bodyRadius_ + kTouchMargin;
}

void Autopilot::DoReach(engine::Scene& scene, PlayerController& player) {
    if (!goal_.target) return Finish(true);
    Walk(scene, player, goal_.target->Position());
}

void Autopilot::DoPress() {
    while (button_ < goal_.buttons.size() && !goal_.buttons[button_]) ++button_;
    if (button_ >= goal_.buttons.size()) {
        // A panel may take a moment to go after its last button: wait for it before calling the press a failure.
        const bool done = !goal_.done || goal_.done();
        if (done || now_ - phaseSince_ > kButtonWaitSeconds) Finish(done);
        return;
    }
    engine::SceneObject* object = goal_.buttons[button_].Get();
    auto* button = object->GetComponent<engine::Button>();
    if (pressStep_ <= 0) {
        const bool ready = button && Shown(object) && button->ScreenRect().size.x > 0.0f;
        if (!ready) {
            pressStep_ = 0;
            if (now_ - phaseSince_ > kButtonWaitSeconds) Finish(false);
            return;
        }
        // The screens are laid out only while a press is under way: let them lay the
        // button out a few frames before the finger goes down on where it was drawn.
        if (--pressStep_ > -kSettleFrames) return;
        pressAt_ = button->ScreenRect().Center();
        Send(fingers_.taps, static_cast<int>(engine::InputEvent::Type::PointerDown), pressAt_);
        pressStep_ = 1;
        return;
    }
    if (pressStep_ == 1) Send(fingers_.taps, static_cast<int>(engine::InputEvent::Type::PointerUp), pressAt_);
    if (++pressStep_ < 2 + kSettleFrames) return;
    ++button_;
    pressStep_ = 0;
    phaseSince_ = now_;
    lastProgressAt_ = now_;
}

void Autopilot::Walk(engine::Scene& scene, PlayerController& player, glm::vec3 to) {
    if (now_ - spoilersAt_ >= Walker::kReplanSeconds) {
        spoilers_ = Spoilers(scene, player);
        spoilersAt_ = now_;
    }
    Steer(walker_.Steer(scene.GetSystem<engine::NavWorld>(), player.Object().Position(), to, now_, bodyRadius_, spoilers_));
}

std::vector<Footprint> Autopilot::Spoilers(const engine::Scene& scene, const PlayerController& player) const {
    const Catalog& catalog = planner_.CatalogFor(scene);
    const engine::SceneObject* target = goal_.target.Get();
    std::vector<Footprint> out;
    const auto add = [&](const engine::Ref<engine::SceneObject>& o) {
        if (Shown(o.Get()) && o.Get() != target) out.push_back(Footprint::Of(*o));
    };
    // Price pads drain the wallet and hire pads open a panel, whatever the hands hold.
    for (const auto& pad : catalog.payPads) add(pad);
    for (const auto& pad : catalog.hirePads) add(pad);
    for (const auto& [kind, stands] : catalog.stands)
        if (kind != goal_.keepKind)
            for (const auto& stand : stands) add(stand);
    if (!player.listCarry.empty() && !player.IsCarryingPerson())
        for (const auto& bin : catalog.bins) add(bin);
    return out;
}

void Autopilot::CheckProgress(const PlayerController& player) {
    if (goal_.kind == GoalKind::None) return;
    if ((phase_ == Phase::Walk || phase_ == Phase::StepOut) && walker_.Remaining() < bestRemaining_ - kProgressDistance) {
        bestRemaining_ = walker_.Remaining();
        lastProgressAt_ = now_;
    }
    if (goal_.progress) {
        const int64_t value = goal_.progress();
        if (value != lastProgressValue_) {
            lastProgressValue_ = value;
            lastProgressAt_ = now_;
        }
    }
    if (player.cashAmount > lastCash_) objectiveSince_ = now_;  // a payout: the run is getting somewhere
    lastCash_ = player.cashAmount;
    if (now_ - objectiveSince_ > kObjectiveSeconds && !objective_.empty()) {
        engine::Log::Info("autopilot: dropped \"" + objective_ + "\" after " + std::to_string(static_cast<int>(kObjectiveSeconds)) +
                          " s of tries without a payout");
        ++progress_.goalsDropped;
        planner_.Avoid(objective_, now_);
        objective_.clear();
        return Finish(true);
    }
    if (now_ - lastProgressAt_ <= kStuckSeconds) return;
    engine::Log::Info("autopilot: dropped \"" + goal_.what + "\" after " + std::to_string(static_cast<int>(kStuckSeconds)) +
                      " s without progress (" + (phase_ == Phase::Stand ? "standing in it" : phase_ == Phase::Press ? "pressing" : "walking") +
                      ")");
    ++progress_.goalsDropped;
    planner_.Avoid(goal_.what, now_, goal_.target.Get());
    Finish(true);
}

void Autopilot::Steer(glm::vec2 way) {
    if (way == glm::vec2(0.0f)) return Release();
    if (!fingerDown_) Send(fingers_.stick, static_cast<int>(engine::InputEvent::Type::PointerDown), fingers_.stickAt);
    fingerDown_ = true;
    lastOffset_ = glm::vec2(way.x, -way.y) * fingers_.dragPixels;  // screen up walks towards +Z
    Send(fingers_.stick, static_cast<int>(engine::InputEvent::Type::PointerMove), fingers_.stickAt + lastOffset_);
}

void Autopilot::Release() {
    if (!fingerDown_) return;
    Send(fingers_.stick, static_cast<int>(engine::InputEvent::Type::PointerUp), fingers_.stickAt + lastOffset_);
    fingerDown_ = false;
}

void Autopilot::Send(engine::InputHandler* to, int type, glm::vec2 at) {
    if (!to) return;
    engine::InputEvent event;
    event.type = static_cast<engine::InputEvent::Type>(type);
    event.position = at;
    to->Consume(event);
}

}  // namespace game::autopilot
