/*
 * Turns an animator's state into limb rotations and a body offset. OnStart looks up the limbs once
 * and records their rest pose; OnLateStep then eases the run and carry blends, advances the stride
 * phase and writes each pose relative to that rest pose. Once a figure stands still and its arms
 * have settled, the writes are skipped.
 */
#include "engine/anim/ProceduralPose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318531f;

// Depth-first search: a child's whole subtree is searched before its next sibling, and the first
// match wins. The root itself is never tested.
SceneObject* FindDescendant(const SceneObject& root, std::string_view name) {
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        SceneObject* child = root.Child(i);
        if (child->Name() == name) return child;
        if (SceneObject* deeper = FindDescendant(*child, name)) return deeper;
    }
    return nullptr;
}

// The min and max stop at the target exactly, without overshoot: 0.9 towards 1 by 0.13 gives 1.
// OnLateStep relies on this when it compares run_ with 0.
float Approach(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

void ProceduralPose::RegisterFields(Fields<ProceduralPose>& f) {
    f.Add("swingDegrees", &ProceduralPose::swingDegrees);
    f.Add("stepsPerSecond", &ProceduralPose::stepsPerSecond);
    f.Add("bobHeight", &ProceduralPose::bobHeight);
    f.Add("carryDegrees", &ProceduralPose::carryDegrees);
    f.Add("blendPerSecond", &ProceduralPose::blendPerSecond);
}

ProceduralPose::Limb ProceduralPose::Find(std::string_view name) const {
    // When no descendant has the name, the limb keeps a null object and posing skips it.
    Limb limb;
    if (SceneObject* o = FindDescendant(Object(), name)) {
        limb.object = o;
        limb.rest = o->LocalRotation();
        limb.restPosition = o->LocalPosition();
    }
    return limb;
}

void ProceduralPose::OnStart() {
    animator_ = Object().GetComponentInParent<Animator>();
    legL_ = Find("LegL");
    legR_ = Find("LegR");
    armL_ = Find("ArmL");
    armR_ = Find("ArmR");
    body_ = Find("Body");
}

void ProceduralPose::Pitch(Limb& limb, float degrees) {
    // Starting from the rest rotation each time keeps the pitch from accumulating over frames.
    if (SceneObject* o = limb.object.Get())
        o->SetLocalRotation(limb.rest * glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)));
}

void ProceduralPose::OnLateStep() {
    const Animator* animator = animator_.Get();
    if (!animator) return;
    const float dt = Time().deltaTime;
    const float step = blendPerSecond * dt;
    run_ = Approach(run_, animator->IsInState(0, "Run") ? 1.0f : 0.0f, step);
    carry_ = Approach(carry_, animator->GetBool("Carry") ? 1.0f : 0.0f, step);
    // Scaling by run_ makes the stride slow down as the run fades and stop at 0; fmod keeps the
    // phase within one cycle.
    phase_ = std::fmod(phase_ + dt * stepsPerSecond * kTwoPi * run_, kTwoPi);
    // Standing figures (most of a busy complex) hold a pose already set.
    if (run_ == 0.0f && carry_ == posedCarry_) return;
    // The -1 matches no carry blend, so the first standing frame after a run still writes the rest
    // pose before the early return applies.
    posedCarry_ = run_ == 0.0f ? carry_ : -1.0f;

    const float swing = std::sin(phase_) * swingDegrees * run_;
    Pitch(legL_, swing);
    Pitch(legR_, -swing);
    // Carrying arms hold still in front; free arms swing against the legs.
    Pitch(armL_, -swing * (1.0f - carry_) + carryDegrees * carry_);
    // With swing 32, carry_ 0.5 and carryDegrees -75, this arm gets 16 - 37.5 = -21.5 degrees and
    // the left one -53.5.
    Pitch(armR_, swing * (1.0f - carry_) + carryDegrees * carry_);
    if (SceneObject* body = body_.object.Get())
        body->SetLocalPosition(body_.restPosition +
                               glm::vec3(0, std::abs(std::sin(phase_)) * bobHeight * run_, 0));
}

}  // namespace engine
