#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/platform/Random.h"

namespace engine {

/// How one particle looks.
enum class ParticleShape {
    Dot,      ///< a soft round dot (dust, cleaning bubbles)
    Sparkle,  ///< a four-pointed star (typing sparks, sparkles)
    Bill,     ///< a small banknote (money bursts)
};

template <>
struct EnumNames<ParticleShape> {
    static constexpr std::pair<ParticleShape, std::string_view> kMembers[] = {
        {ParticleShape::Dot, "Dot"}, {ParticleShape::Sparkle, "Sparkle"}, {ParticleShape::Bill, "Bill"}};
};

/// One live particle, in world space.
struct Particle {
    glm::vec3 position{0.0f};  ///< [m]
    glm::vec3 velocity{0.0f};  ///< [m/s]
    float age = 0.0f;          ///< [s]
    float lifetime = 1.0f;     ///< [s]
    float rotation = 0.0f;     ///< around the view axis [degrees]
    float spin = 0.0f;         ///< [degrees/s]
};

/// Little effects: a burst of money at a paying station, sparks at a desk,
/// sparkles while cleaning. Particles live in world space and move in game
/// time (a paused game freezes them); they are drawn as camera-facing quads.
/// A burst is `burstCount` particles at Play; `rate` emits continuously for
/// `duration` seconds (forever when `loop`). Deactivating the object clears it.
class ParticleEmitter : public Component {
public:
    static constexpr std::string_view kTypeName = "ParticleEmitter";
    static void RegisterFields(Fields<ParticleEmitter>& f);

    bool playOnStart = false;             ///< plays whenever the object becomes active
    bool loop = false;                    ///< repeats the `duration` cycle (with its burst) until Stop
    int32_t burstCount = 20;              ///< particles at the start of each cycle [Limit: >= 0]
    float rate = 0.0f;                    ///< particles per second during a cycle [Limit: >= 0]
    float duration = 1.0f;                ///< length of one cycle [s] [Limit: > 0]
    float lifetime = 1.0f;                ///< [s] [Limit: > 0]
    float lifetimeVariation = 0.3f;       ///< random share taken off the lifetime [Limit: 0 .. 1]
    float speed = 3.0f;                   ///< launch speed [m/s]
    float speedVariation = 0.4f;          ///< random share taken off the speed [Limit: 0 .. 1]
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  ///< launch direction in the object's space
    float spread = 35.0f;                 ///< cone half-angle around `direction` [degrees] [Limit: 0 .. 180]
    float gravity = 6.0f;                 ///< downward pull [m/s^2]
    float drag = 0.5f;                    ///< speed lost per second, as a share [Limit: >= 0]
    float emitRadius = 0.1f;              ///< particles start within this sphere [m]
    float startSize = 0.22f;              ///< [m]
    float endSize = 0.08f;                ///< at the end of life [m]
    Color startColor{1.0f, 0.95f, 0.5f, 1.0f};
    Color endColor{1.0f, 0.8f, 0.3f, 0.0f};  ///< fades to this at the end of life
    ParticleShape shape = ParticleShape::Dot;
    float spinSpeed = 90.0f;              ///< largest random spin [degrees/s]
    int32_t maxParticles = 256;           ///< live particles at most [Limit: 1 .. 4096]

    /// Starts a cycle (emitting its burst at once), restarting if already playing.
    void Play();
    /// Stops emitting; live particles finish their lives.
    void Stop();
    /// Removes every live particle.
    void Clear() { particles_.clear(); }
    /// Emits `count` particles now, playing or not.
    void Emit(int32_t count);
    /// True from Play until it has stopped emitting and its last particle is gone.
    bool IsPlaying() const { return emitting_ || (played_ && !particles_.empty()); }
    /// The live particles.
    const std::vector<Particle>& Particles() const { return particles_; }
    /// Moves every particle and emits by `seconds` of game time (the per-frame step calls this).
    void Simulate(float seconds);

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    void Spawn();
    void AdvanceEmission(float seconds);

    std::vector<Particle> particles_;
    Random random_;
    bool emitting_ = false;
    bool played_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
};

}  // namespace engine
