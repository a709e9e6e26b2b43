/*
 * Moves, scales and hops scene objects over game time. The three public makers record the start
 * and end values and hand over to Start, which ends conflicting tweens and appends the new one.
 * Each PostFrameStep turns the time since a tween's start into a progress of 0 to 1, which Apply
 * writes to the object; a finished tween is ended and then calls back. Ended tweens are only
 * marked dead and are erased after the pass, so indices stay valid while callbacks run.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/common.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Same slack as the scene's timers, so a tween and a delayed call of equal length
// land on the same frame despite rounding in summed frame times.
constexpr double kTimeTolerance = 1e-9;

// Channels are bits, so a shared one shows up in a bitwise and: a y move (4) overlaps a jump (2 +
// 4 + 8 = 14) but not an x move (2) or a scale (1).
constexpr uint8_t kScaleChannel = 1;
constexpr uint8_t kAxisChannel[3] = {2, 4, 8};
constexpr uint8_t kPositionChannels = 2 | 4 | 8;

// Fast first, slow last: half the time covers 0.75 of the way.
float EaseOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

// Two mirrored parabolas that meet at 0.5: a t of 0.25 gives 0.125, and 0.75 gives 0.875.
float EaseInOutQuad(float t) {
    if (t < 0.5f) return 2.0f * t * t;
    const float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * 0.5f;
}

// Height above the straight line after `t` of the way through `jumps` equal arcs.
float ArcHeight(float t, int jumps, float height) {
    if (jumps <= 0 || t >= 1.0f) return 0.0f;
    const float scaled = t * static_cast<float>(jumps);
    // The fraction is the place within the current arc. With 2 jumps, t = 0.25 gives u = 0.5 and
    // the full height, while t = 0.5 wraps u to 0, the landing between the arcs.
    const float u = scaled - std::floor(scaled);
    return height * 4.0f * u * (1.0f - u);
}

}  // namespace

Tweens::Tweens(Scene& scene) : scene_(scene) {}

TweenId Tweens::Scale(SceneObject& target, glm::vec3 to, float seconds, TweenCallback onComplete) {
    Tween t;
    t.kind = Kind::Scale;
    t.channels = kScaleChannel;
    t.target = &target;
    t.from = target.LocalScale();
    t.to = to;
    t.duration = seconds;
    t.onComplete = std::move(onComplete);
    return Start(std::move(t));
}

TweenId Tweens::Jump(SceneObject& target, glm::vec3 worldTarget, float jumpHeight, int jumps, float seconds,
                     TweenCallback onComplete) {
    Tween t;
    t.kind = Kind::Jump;
    t.channels = kPositionChannels;
    t.target = &target;
    // Both ends of a jump are in world space, unlike the local values used by the other two kinds.
    t.from = target.Position();
    t.to = worldTarget;
    t.jumpHeight = jumpHeight;
    t.jumps = std::max(jumps, 0);
    t.duration = seconds;
    t.onComplete = std::move(onComplete);
    return Start(std::move(t));
}

TweenId Tweens::LocalMove(SceneObject& target, int axis, float to, float seconds, TweenCallback onComplete) {
    assert(axis >= 0 && axis <= 2 && "local move axis is 0 (x), 1 (y) or 2 (z)");
    // Without assertions a bad axis still stops here, before it can index kAxisChannel, and
    // returns the id that is never valid.
    if (axis < 0 || axis > 2) return 0;
    Tween t;
    t.kind = Kind::LocalMove;
    t.channels = kAxisChannel[axis];
    t.target = &target;
    t.axis = axis;
    t.from = target.LocalPosition();
    t.to = t.from;
    t.to[axis] = to;
    t.duration = seconds;
    t.onComplete = std::move(onComplete);
    return Start(std::move(t));
}

TweenId Tweens::Start(Tween tween) {
    SceneObject* target = tween.target.Get();
    // A replaced tween stops where it stands, so the new one carries on from the value its maker
    // has just read. End only marks it, which keeps this loop valid.
    for (Tween& other : tweens_)
        if (other.alive && other.target == target && (other.channels & tween.channels) != 0) End(other);
    tween.id = nextId_++;
    tween.startTime = scene_.Time().time;
    // A negative duration becomes 0 and completes in the next step.
    tween.duration = std::max(tween.duration, 0.0f);
    tweens_.push_back(std::move(tween));
    ++activeCount_;
    return tweens_.back().id;
}

void Tweens::Kill(TweenId id) {
    if (Tween* t = FindAlive(id)) End(*t);
}

void Tweens::KillAll(const SceneObject& target) {
    for (Tween& t : tweens_)
        if (t.alive && t.target == &target) End(t);
}

bool Tweens::IsActive(TweenId id) const {
    if (id == 0) return false;
    // Ids are unique, so the first match settles it; it may be a dead tween not yet erased.
    for (const Tween& t : tweens_)
        if (t.id == id) return t.alive;
    return false;
}

Tweens::Tween* Tweens::FindAlive(TweenId id) {
    if (id == 0) return nullptr;
    for (Tween& t : tweens_)
        if (t.id == id) return t.alive ? &t : nullptr;
    return nullptr;
}

void Tweens::End(Tween& tween) {
    if (!tween.alive) return;
    tween.alive = false;
    tween.onComplete = nullptr;  // frees whatever the callback captured now, not at the next compaction
    --activeCount_;
}

// The frame length is ignored: progress is worked out from the scene's clock each time, so no
// error builds up from step to step.
void Tweens::PostFrameStep(float) {
    // Tweens started by callbacks land past `count` and wait for the next frame;
    // ended ones stay in place as holes until the pass is over.
    const double now = scene_.Time().time;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) StepTween(i, now);
    std::erase_if(tweens_, [](const Tween& t) { return !t.alive; });
}

void Tweens::StepTween(size_t index, double now) {
    Tween& tween = tweens_[index];
    if (!tween.alive) return;
    SceneObject* target = tween.target.Get();
    if (!target || target->IsDestroyed()) {
        End(tween);
        return;
    }
    // For a tween started at 1.0 with a duration of 0.5, a clock of 1.25 gives a progress of about
    // 0.5, and 1.5 completes it.
    const double elapsed = now - tween.startTime + kTimeTolerance;
    const bool done = tween.duration <= 0.0f || elapsed >= tween.duration;
    const float progress = done ? 1.0f : static_cast<float>(elapsed / tween.duration);
    Apply(tween, *target, progress);
    if (!done) return;
    // The callback may add tweens (moving the vector), so take it out first and
    // touch nothing of `tween` afterwards.
    TweenCallback callback = std::move(tween.onComplete);
    // Ending comes before the callback, so the callback already sees this tween as inactive and
    // can start another on the same object without ending this one again.
    End(tween);
    if (callback) callback();
}

void Tweens::Apply(const Tween& tween, SceneObject& target, float progress) const {
    switch (tween.kind) {
        case Kind::Scale:
            // At full progress the end value is written directly, free of interpolation rounding.
            // Halfway in time, a scale from 1 to 2 stands at 1.75.
            target.SetLocalScale(progress >= 1.0f ? tween.to : glm::mix(tween.from, tween.to, EaseOutQuad(progress)));
            break;
        case Kind::Jump: {
            glm::vec3 p = progress >= 1.0f ? tween.to : glm::mix(tween.from, tween.to, progress);
            // The arc is added to the straight line's height, so a jump between different levels
            // still follows the slope.
            p.y += ArcHeight(progress, tween.jumps, tween.jumpHeight);
            target.SetPosition(p);
            break;
        }
        case Kind::LocalMove: {
            // Only the one axis is written, so moves on other axes can run alongside.
            const float from = tween.from[tween.axis];
            const float to = tween.to[tween.axis];
            glm::vec3 p = target.LocalPosition();
            // A move from 0 to 4 at progress 0.25 has eased to 0.125 of the way, which is 0.5.
            p[tween.axis] = progress >= 1.0f ? to : from + (to - from) * EaseInOutQuad(progress);
            target.SetLocalPosition(p);
            break;
        }
    }
}

// Only marks tweens dead, so an object may be destroyed from a callback in the middle of a step.
void Tweens::OnObjectDestroyed(SceneObject& object) { KillAll(object); }

TweenId TweenScale(SceneObject& target, glm::vec3 to, float seconds, TweenCallback onComplete) {
    // Using the target's own scene puts the tween on the clock that object lives by.
    return target.GetScene().GetSystem<Tweens>().Scale(target, to, seconds, std::move(onComplete));
}

TweenId TweenJump(SceneObject& target, glm::vec3 worldTarget, float jumpHeight, int jumps, float seconds,
                  TweenCallback onComplete) {
    return target.GetScene().GetSystem<Tweens>().Jump(target, worldTarget, jumpHeight, jumps, seconds,
                                                      std::move(onComplete));
}

TweenId TweenLocalMove(SceneObject& target, int axis, float to, float seconds, TweenCallback onComplete) {
    return target.GetScene().GetSystem<Tweens>().LocalMove(target, axis, to, seconds, std::move(onComplete));
}

}  // namespace engine
