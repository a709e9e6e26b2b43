#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// The game's one source of chance. The same seed gives the same sequence on
/// every machine and standard library, so a headless run with `--seed N`
/// repeats exactly. A plain object: whoever needs chance owns or borrows one.
class Random {
public:
    /// Seeded with 0; call `Seed` (or use the other constructor) for anything else.
    Random();
    /// Seeded with `seed`. [Limit: any 64-bit value]
    explicit Random(uint64_t seed);

    /// Restarts the sequence from `seed`. [Limit: any 64-bit value]
    void Seed(uint64_t seed);
    /// The seed the current sequence started from, for run reports and replays.
    uint64_t GetSeed() const { return seed_; }

    /// A uniform integer in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    /// A uniform float in [min, max], both ends possible; `min` when max <= min.
    float Range(float min, float max);

    /// A seed that differs from run to run, for runs given no `--seed`.
    static uint64_t SeedFromClock();

private:
    uint64_t Next();
    uint32_t Below(uint32_t bound);

    uint64_t seed_ = 0;
    std::array<uint64_t, 4> state_{};
};

}  // namespace engine

// Design notes
// The generator is xoshiro256** with its state filled by splitmix64 from the
// seed, written out here rather than taken from <random>: the engines there are
// portable but the distributions are not, and a replay must not depend on which
// standard library built the game. Integer ranges use Lemire's multiply-and-reject
// method, which has no modulo bias; float ranges use 24 random bits, which a float
// holds exactly, scaled so that both 0 and 1 can come out.
