/*
 * Checks the particle emitter's bursts, steady emission, motion, limits and lifetime by stepping a
 * scene at a fixed frame time. A helper makes an emitter with known settings, each test changes
 * the few it cares about, then calls Play and counts or measures the particles. No wall clock is
 * involved, so the expected numbers can be worked out from the frames stepped.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/ParticleEmitter.h"

namespace {

using engine::ParticleEmitter;

constexpr double kFrame = 1.0 / 60.0;

// With no variation in lifetime the whole burst dies together, which lets tests expect either 12
// particles or none. The emitter is not started here, so tests can still change its fields before
// Play.
ParticleEmitter* AddEmitter(engine::Scene& scene) {
    engine::SceneObject* o = scene.CreateObject("Money");
    o->SetPosition({2, 1, 3});
    auto* e = o->AddComponent<ParticleEmitter>();
    e->burstCount = 12;
    e->lifetime = 1.0f;
    e->lifetimeVariation = 0.0f;
    return e;
}

// Runs as many whole frames as it takes to cover the time: 0.5 s is 30 steps, and 1.01 s is
// rounded up to 61. The small margin stops rounding errors in the running sum from adding a frame.
void StepFor(engine::Scene& scene, double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += kFrame) scene.Step(kFrame);
}

TEST(ParticleEmitter, PlayEmitsTheBurstAtTheEmitter) {
    engine::Scene scene;
    ParticleEmitter* e = AddEmitter(scene);
    e->emitRadius = 0.0f;
    EXPECT_FALSE(e->IsPlaying());
    e->Play();
    ASSERT_EQ(e->Particles().size(), 12u);
    for (const auto& p : e->Particles()) EXPECT_EQ(p.position, glm::vec3(2, 1, 3));
    EXPECT_TRUE(e->IsPlaying());
}

TEST(ParticleEmitter, ABurstDiesOutAfterItsLifetimeAndStopsPlaying) {
    engine::Scene scene;
    ParticleEmitter* e = AddEmitter(scene);
    e->Play();
    StepFor(scene, 0.9);
    EXPECT_EQ(e->Particles().size(), 12u);
    // Together with the 0.9 s before, this makes 1.1 s, past the lifetime of 1 s.
    StepFor(scene, 0.2);
    EXPECT_TRUE(e->Particles().empty());
    EXPECT_FALSE(e->IsPlaying());
}

TEST(ParticleEmitter, GravityPullsParticlesDown) {
    engine::Scene scene;
    ParticleEmitter* e = AddEmitter(scene);
    e->speed = 0.0f;
    e->emitRadius = 0.0f;
    e->drag = 0.0f;
    e->gravity = 10.0f;
    e->Play();
    StepFor(scene, 0.5);
    // Free fall from height 1 for 0.5 s ends at 1 - 0.5 * 10 * 0.25 = -0.25. The tolerance leaves
    // room for integrating in frames, where a simple per-frame step is off by about 0.04.
    for (const auto& p : e->Particles()) EXPECT_NEAR(p.position.y, 1.0f - 0.5f * 10.0f * 0.25f, 0.1f);
}

TEST(ParticleEmitter, ParticlesLaunchWithinTheSpreadOfTheDirection) {
    engine::Scene scene;
    ParticleEmitter* e = AddEmitter(scene);
    e->spread = 20.0f;
    e->burstCount = 200;
    e->Play();
    // The dot product of two unit vectors is the cosine of the angle between them, and a smaller
    // angle has a larger cosine. Staying within 20 degrees of straight up thus means at least
    // 0.94.
    for (const auto& p : e->Particles())
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), glm::vec3(0, 1, 0)), std::cos(glm::radians(20.0f)) - 1e-4f);
}

TEST(ParticleEmitter, ContinuousEmissionFollowsTheRateAndStopEndsIt) {
    engine::Scene scene;
    ParticleEmitter* e = AddEmitter(scene);
    e->burstCount = 0;
    e->rate = 30.0f;
    e->loop = true;
    // Longer than the whole test, so no particle dies and the count equals the number emitted.
    e->lifetime = 10.0f;
    e->Play();
    StepFor(scene, 1.0);
    EXPECT_NEAR(static_cast<int>(e->Particles().size()), 30, 1);
    e->Stop();
    const size_t alive = e->Particles().size();
    StepFor(scene, 1.0);
    EXPECT_EQ(e->Particles().size(), alive) << "no new particles, the old ones live on";
    // Playing refers to emission here: after Stop it is false although particles are still alive.
    EXPECT_FALSE(e->IsPlaying());
}

TEST(ParticleEmitter, ALoopRepeatsItsBurstEveryCycle) {
    engine::Scene scene;
    ParticleEmitter* e = AddEmitter(scene);
    e->loop = true;
    e->duration = 0.5f;
    e->lifetime = 10.0f;
    e->burstCount = 5;
    e->Play();
    // Bursts fall at 0, 0.5 and 1.0 s, giving 3 * 5 = 15. The extra 0.01 s adds a frame so the
    // third is not missed by rounding.
    StepFor(scene, 1.01);
    EXPECT_EQ(e->Particles().size(), 15u);
}

TEST(ParticleEmitter, PausedGameTimeFreezesParticles) {
    engine::Scene scene;
    ParticleEmitter* e = AddEmitter(scene);
    e->Play();
    StepFor(scene, 0.2);
    // A copy, because the emitter's own list would change along with the steps below.
    const std::vector<engine::Particle> before = e->Particles();
    scene.Time().timeScale = 0.0f;
    // Twice the lifetime, so an unchanged count shows that ageing stops as well as movement.
    StepFor(scene, 2.0);
    ASSERT_EQ(e->Particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(e->Particles()[i].position, before[i].position);
}

TEST(ParticleEmitter, DeactivatingClearsAndPlayOnStartPlaysAgainOnReturn) {
    engine::Scene scene;
    ParticleEmitter* e = AddEmitter(scene);
    e->playOnStart = true;
    e->Object().SetActive(false);
    // The field was set after the component had been added to an active object, so switching off
    // and on is what starts the burst.
    e->Object().SetActive(true);
    EXPECT_EQ(e->Particles().size(), 12u);
    e->Object().SetActive(false);
    EXPECT_TRUE(e->Particles().empty());
    EXPECT_FALSE(e->IsPlaying());
}

TEST(ParticleEmitter, TheSameSceneEmitsTheSameParticles) {
    // Every call builds a new scene, so the two runs match exactly only if the random numbers
    // depend on the scene and not on global state or time.
    auto positions = [] {
        engine::Scene scene;
        ParticleEmitter* e = AddEmitter(scene);
        e->Play();
        StepFor(scene, 0.3);
        std::vector<glm::vec3> out;
        for (const auto& p : e->Particles()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(positions(), positions());
}

TEST(ParticleEmitter, NeverHoldsMoreThanItsLimit) {
    engine::Scene scene;
    ParticleEmitter* e = AddEmitter(scene);
    e->maxParticles = 20;
    e->burstCount = 50;
    e->Play();
    // The burst of 50 has already filled the 20 places, so this adds nothing.
    e->Emit(10);
    EXPECT_EQ(e->Particles().size(), 20u);
}

}  // namespace
