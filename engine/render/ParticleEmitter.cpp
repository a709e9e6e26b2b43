/*
 * Spawns, moves and expires short-lived particles. Each frame Simulate ages and moves the live
 * ones, drops the expired, and only then lets AdvanceEmission add new ones, so those are first
 * moved on the next step. Play restarts the cycle and emits the burst; bursts and continuous
 * emission both go through Emit, which enforces the particle cap. The random draws share one
 * generator, seeded from the object's path in OnCreate, so changing their order changes how an
 * effect looks.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// FNV-1a: a seed per emitter that is the same on every run and machine.
uint64_t SeedFromPath(const std::string& path) {
    uint64_t hash = 1469598103934665603ull;
    // The cast to uint8_t keeps bytes above 127 from being sign-extended where char is signed,
    // which would make the seed differ between platforms.
    for (const char c : path) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return hash;
}

// A unit vector within `spreadDegrees` of `axis`.
glm::vec3 RandomInCone(Random& random, glm::vec3 axis, float spreadDegrees) {
    // A near-zero axis cannot be normalised without producing NaN, so it falls back to straight
    // up.
    axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0.0f, 1.0f, 0.0f);
    const float cosMax = std::cos(glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f)));
    // Equal slices of height on a unit sphere have equal area, so a uniform z spreads directions
    // evenly over the cap. A spread of 180 gives z from -1 to 1, the whole sphere; 0 gives the
    // axis itself.
    const float z = random.Range(cosMax, 1.0f);
    const float angle = random.Range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    // The helper must not be nearly parallel to the axis, or the cross product would shrink
    // towards zero and have no usable direction.
    const glm::vec3 helper = std::abs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, axis));
    const glm::vec3 v = glm::cross(axis, u);
    return axis * z + (u * std::cos(angle) + v * std::sin(angle)) * r;
}

}  // namespace

void ParticleEmitter::RegisterFields(Fields<ParticleEmitter>& f) {
    f.Add("playOnStart", &ParticleEmitter::playOnStart);
    f.Add("loop", &ParticleEmitter::loop);
    f.Add("burstCount", &ParticleEmitter::burstCount);
    f.Add("rate", &ParticleEmitter::rate);
    f.Add("duration", &ParticleEmitter::duration);
    f.Add("lifetime", &ParticleEmitter::lifetime);
    f.Add("lifetimeVariation", &ParticleEmitter::lifetimeVariation);
    f.Add("speed", &ParticleEmitter::speed);
    f.Add("speedVariation", &ParticleEmitter::speedVariation);
    f.Add("direction", &ParticleEmitter::direction);
    f.Add("spread", &ParticleEmitter::spread);
    f.Add("gravity", &ParticleEmitter::gravity);
    f.Add("drag", &ParticleEmitter::drag);
    f.Add("emitRadius", &ParticleEmitter::emitRadius);
    f.Add("startSize", &ParticleEmitter::startSize);
    f.Add("endSize", &ParticleEmitter::endSize);
    f.Add("startColor", &ParticleEmitter::startColor);
    f.Add("endColor", &ParticleEmitter::endColor);
    f.Add("shape", &ParticleEmitter::shape);
    f.Add("spinSpeed", &ParticleEmitter::spinSpeed);
    f.Add("maxParticles", &ParticleEmitter::maxParticles);
    f.Method("Play", &ParticleEmitter::Play);
    f.Method("Stop", &ParticleEmitter::Stop);
}

void ParticleEmitter::OnCreate() { random_.Seed(SeedFromPath(Object().Path())); }

void ParticleEmitter::OnEnable() {
    GetScene().GetSystem<RenderSystem>().Add(*this);
    if (playOnStart) Play();
}

void ParticleEmitter::OnDisable() {
    Stop();
    Clear();
    if (RenderSystem* system = GetScene().FindSystem<RenderSystem>()) system->Remove(*this);
}

void ParticleEmitter::OnFrame() { Simulate(Time().deltaTime); }

void ParticleEmitter::Play() {
    // A burst without loop or rate never sets emitting_; IsPlaying then relies on played_ and the
    // live particles.
    emitting_ = loop || rate > 0.0f;
    played_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burstCount);
}

void ParticleEmitter::Stop() {
    emitting_ = false;
    played_ = false;
}

void ParticleEmitter::Emit(int32_t count) {
    // Particles over the limit are dropped, not postponed, and a negative count spawns none.
    const auto limit = static_cast<size_t>(std::clamp(maxParticles, 1, 4096));
    for (int32_t i = 0; i < count && particles_.size() < limit; ++i) Spawn();
}

void ParticleEmitter::Spawn() {
    const SceneObject& o = Object();
    Particle p;
    p.position = o.Position() + RandomInCone(random_, {0, 1, 0}, 180.0f) * random_.Range(0.0f, emitRadius);
    const float launch = speed * (1.0f - random_.Range(0.0f, std::clamp(speedVariation, 0.0f, 1.0f)));
    p.velocity = RandomInCone(random_, o.TransformDirection(direction), spread) * launch;
    p.lifetime = std::max(lifetime * (1.0f - random_.Range(0.0f, std::clamp(lifetimeVariation, 0.0f, 1.0f))), 1e-3f);
    p.rotation = random_.Range(0.0f, 360.0f);
    p.spin = random_.Range(-spinSpeed, spinSpeed);
    particles_.push_back(p);
}

void ParticleEmitter::Simulate(float seconds) {
    if (seconds <= 0.0f) return;
    // Clamped at zero because a long frame with strong drag (drag * seconds above 1) would
    // otherwise reverse the velocity.
    const float keep = std::max(0.0f, 1.0f - drag * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity.y -= gravity * seconds;
        p.velocity *= keep;
        p.position += p.velocity * seconds;
        p.rotation += p.spin * seconds;
    }
    // Expired particles go before emission so that their places under the cap are free for new
    // ones.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_) AdvanceEmission(seconds);
}

void ParticleEmitter::AdvanceEmission(float seconds) {
    const float cycle = std::max(duration, 1e-3f);
    // Only the part of the step inside the current cycle emits: with a 1 s cycle at 0.95 s, a 0.1
    // s step counts about 0.05 s.
    const float active = std::min(seconds, cycle - cycleTime_);
    emitDebt_ += rate * active;
    // The fraction stays in emitDebt_ for later frames. A rate of 20 at 60 frames per second adds
    // about 0.33 a frame, so roughly every third frame emits one particle.
    const auto due = static_cast<int32_t>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
    cycleTime_ += seconds;
    if (cycleTime_ < cycle) return;
    if (!loop) {
        emitting_ = false;
        return;
    }
    // Keeping the overshoot stops cycles from drifting: 1.05 s in a 1 s cycle resumes at 0.05 s. A
    // step spanning several cycles still emits one burst.
    cycleTime_ = std::fmod(cycleTime_, cycle);
    Emit(burstCount);
}

}  // namespace engine
