#pragma once

#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Animator;

/// Poses a figure built from primitives after its animator's state: legs and
/// arms swing while the state on layer 0 is "Run", the body bobs, and the arms
/// reach forward while the "Carry" bool is set. Limbs are found among the
/// object's descendants by name ("LegL", "LegR", "ArmL", "ArmR", "Body"). Game
/// time drives it, so a paused game holds the pose.
class ProceduralPose : public Component {
public:
    static constexpr std::string_view kTypeName = "ProceduralPose";
    static void RegisterFields(Fields<ProceduralPose>& f);

    float swingDegrees = 32.0f;    ///< Leg and arm swing at full run, degrees. [Limit: >= 0]
    float stepsPerSecond = 2.4f;   ///< Stride cycles per second of running. [Limit: > 0]
    float bobHeight = 0.05f;       ///< Body rise at each step, object units. [Limit: >= 0]
    float carryDegrees = -75.0f;   ///< Arm pitch while carrying, degrees (negative reaches forward).
    float blendPerSecond = 8.0f;   ///< How fast the pose follows the state, 1/s. [Limit: > 0]

    void OnStart() override;
    void OnLateStep() override;

private:
    struct Limb {
        Ref<SceneObject> object;
        glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 restPosition{0.0f};
    };
    Limb Find(std::string_view name) const;
    static void Pitch(Limb& limb, float degrees);

    Ref<Animator> animator_;
    Limb legL_, legR_, armL_, armR_, body_;
    float phase_ = 0.0f;
    float run_ = 0.0f;
    float carry_ = 0.0f;
    float posedCarry_ = -1.0f;  // the carry blend of the last standing pose set; below 0 while walking
};

}  // namespace engine
