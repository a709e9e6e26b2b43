#include "engine/platform/Random.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random() { Seed(0); }

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    // splitmix64 never yields four zero words in a row, so the state is never all zero.
    uint64_t x = seed;
    for (uint64_t& word : state_) word = SplitMix64(x);
}

uint64_t Random::Next() {
    const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
}

uint32_t Random::Below(uint32_t bound) {
    // Lemire: the high word of draw * bound is uniform once the few low words
    // that would over-represent some results are rejected.
    uint64_t product = (Next() >> 32) * bound;
    auto low = static_cast<uint32_t>(product);
    if (low < bound) {
        const uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
        while (low < threshold) {
            product = (Next() >> 32) * bound;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<uint32_t>(int64_t{maxExclusive} - int64_t{minInclusive});
    return static_cast<int32_t>(int64_t{minInclusive} + Below(span));
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    constexpr double kSteps = double((1u << 24) - 1);
    const double unit = double(Next() >> 40) / kSteps;
    const double value = double(min) + (double(max) - double(min)) * unit;
    // Rounding to float can step just past an end; the range is closed, so clamp.
    return std::clamp(static_cast<float>(value), min, max);
}

uint64_t Random::SeedFromClock() {
    uint64_t x = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                 RotateLeft(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()), 32);
    return SplitMix64(x);
}

}  // namespace engine
