/*
 * Steps a small figure whose limbs are posed in code from its animator's state, and reads the limb
 * rotations back as pitch angles. The Animator and ProceduralPose components sit on the root
 * object, while the limbs are found below it by name. Tests set animator parameters, step the
 * scene and compare angles in degrees.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/Animators.h"
#include "engine/anim/ProceduralPose.h"
#include "engine/core/Scene.h"

namespace {

// A figure with the limb names the pose looks for, animated by the shipped player graph.
struct Figure {
    engine::Scene scene{"pose", engine::Services{nullptr, nullptr, nullptr, nullptr, LAYOVER_CONTENT_DIR, nullptr}};
    engine::SceneObject* root = nullptr;
    engine::SceneObject* legL = nullptr;
    engine::SceneObject* armR = nullptr;
    engine::Animator* animator = nullptr;

    // The root stays inactive while it is put together and is activated last, so the components
    // start with the controller set and all limbs in place.
    Figure() {
        root = scene.CreateObject("Player");
        root->SetActive(false);
        animator = root->AddComponent<engine::Animator>();
        animator->SetController("player");
        root->AddComponent<engine::ProceduralPose>();
        auto* model = scene.CreateObject("Model", root);
        legL = scene.CreateObject("LegL", model);
        scene.CreateObject("LegR", model);
        scene.CreateObject("ArmL", model);
        armR = scene.CreateObject("ArmR", model);
        scene.CreateObject("Body", model);
        root->SetActive(true);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(1.0 / 60.0);
    }
};

// Pitch is the rotation about the x axis, taken relative to the parent object. An arm reaching
// forward has a negative pitch.
float PitchDegrees(const engine::SceneObject* o) { return glm::degrees(glm::pitch(o->LocalRotation())); }

TEST(ProceduralPose, LegsSwingOnlyWhileRunningAndArmsReachForwardWhileCarrying) {
    Figure figure;
    figure.Step(30);
    EXPECT_NEAR(PitchDegrees(figure.legL), 0.0f, 1e-3f);

    figure.animator->SetTrigger("Run");
    float widest = 0.0f;
    // The swing passes through zero, so one reading could miss it. Sampling each frame and keeping
    // the largest absolute angle catches it in either direction.
    for (int i = 0; i < 60; ++i) {
        figure.Step(1);
        widest = std::max(widest, std::abs(PitchDegrees(figure.legL)));
    }
    EXPECT_GT(widest, 20.0f);

    figure.animator->SetTrigger("Idle");
    figure.animator->SetBool("Carry", true);
    // One second lets the swing fade out and the arm rise.
    figure.Step(60);
    EXPECT_NEAR(PitchDegrees(figure.legL), 0.0f, 1.0f);
    EXPECT_LT(PitchDegrees(figure.armR), -60.0f);
}

TEST(ProceduralPose, APausedGameHoldsThePose) {
    Figure figure;
    figure.animator->SetTrigger("Run");
    figure.Step(20);
    figure.scene.Time().timeScale = 0.0f;
    // Read after the pause is set but before another step, so it is the last pose from running
    // time.
    const float held = PitchDegrees(figure.legL);
    figure.Step(30);
    EXPECT_FLOAT_EQ(PitchDegrees(figure.legL), held);
}

}  // namespace
