/*
 * Pins down the random generator's contract: the sequence a seed gives, and where the results of
 * its two Range overloads may lie. Integer ranges exclude the upper bound, while float ranges may
 * return it. The range tests draw thousands of values from fixed seeds, so their statistical
 * checks give the same result on every run. Changing how a draw is derived from the generator's
 * bits breaks the known-number test even if the ranges still hold.
 */
#include "engine/platform/Random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Random;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A mix of integer and float draws, as a game frame would make them.
std::vector<double> Draws(Random& random, int count) {
    // A double holds every int32_t and every float exactly, so comparing two of these lists
    // compares the draws bit for bit in value, with no rounding in between.
    std::vector<double> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(random.Range(0, 1000));
        draws.push_back(random.Range(-1.0f, 1.0f));
    }
    return draws;
}

TEST(Random, SameSeedGivesTheSameSequenceAndAnotherSeedAnother) {
    Random first(12345);
    Random second(12345);
    Random other(12346);
    const std::vector<double> expected = Draws(first, 500);
    EXPECT_EQ(Draws(second, 500), expected);
    EXPECT_NE(Draws(other, 500), expected);
}

TEST(Random, SeedingAgainRestartsTheSequence) {
    Random random(7);
    const std::vector<double> expected = Draws(random, 100);
    random.Seed(7);
    EXPECT_EQ(Draws(random, 100), expected);
    EXPECT_EQ(random.GetSeed(), 7u);

    Random unseeded;
    Random zero(0);
    // A default-constructed generator is a seed of 0, not a seed taken from the time or the
    // system.
    EXPECT_EQ(Draws(unseeded, 100), Draws(zero, 100));
}

// Replays and recorded headless runs depend on these exact numbers; they come
// from an independent model of xoshiro256** seeded through splitmix64.
TEST(Random, KnownSeedGivesTheSameDrawsOnEveryMachine) {
    Random random(20261223);
    const std::vector<int32_t> small = {85, 6, 59, 74, 18, 66, 93, 62};
    for (int32_t expected : small) EXPECT_EQ(random.Range(0, 100), expected);
    // These continue the same sequence after the eight small draws, so they also fail if a small
    // draw uses up a different number of generator steps.
    for (int32_t expected : {-1888335466, 682776862, -1310736814}) EXPECT_EQ(random.Range(kMin, kMax), expected);

    // Seeding again lines the floats up with the first integers above: 0.8569, 0.0628 and 0.5962
    // are the same draws that gave 85, 6 and 59 out of 100.
    random.Seed(20261223);
    for (float expected : {0.8569096837585976f, 0.0628812946606454f, 0.5961824414838816f})
        EXPECT_FLOAT_EQ(random.Range(0.0f, 1.0f), expected);
}

TEST(Random, IntegerRangeHitsEveryValueAndNeverTheUpperBound) {
    struct Row {
        int32_t min;
        int32_t max;
    };
    // The last two rows sit at the ends of int32_t, where a careless min + offset or max + 1 would
    // overflow.
    const Row rows[] = {{0, 1}, {0, 2}, {-3, 4}, {10, 17}, {kMin, kMin + 5}, {kMax - 5, kMax}};
    Random random(99);
    for (const Row& row : rows) {
        SCOPED_TRACE("[" + std::to_string(row.min) + ", " + std::to_string(row.max) + ")");
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const int32_t value = random.Range(row.min, row.max);
            ASSERT_GE(value, row.min);
            ASSERT_LT(value, row.max);
            seen.insert(value);
        }
        // The widest row has 7 values, so 2000 draws practically cannot miss one. For {-3, 4} the
        // set must hold -3 to 3, which is 4 - -3 = 7 entries.
        EXPECT_EQ(seen.size(), size_t(int64_t{row.max} - row.min));
    }
}

TEST(Random, IntegerRangeStaysInsideRangesWiderThanHalfTheIntegers) {
    struct Row {
        int32_t min;
        int32_t max;
    };
    // None of these spans fits in int32_t: {-1, kMax} is already 2^31 wide, so a signed max - min
    // would overflow.
    const Row rows[] = {{kMin, kMax}, {-1, kMax}, {kMin, 1}, {-2'000'000'000, 2'000'000'000}};
    Random random(5);
    for (const Row& row : rows) {
        SCOPED_TRACE("[" + std::to_string(row.min) + ", " + std::to_string(row.max) + ")");
        int32_t lowest = row.max;
        int32_t highest = row.min;
        for (int i = 0; i < 10000; ++i) {
            const int32_t value = random.Range(row.min, row.max);
            ASSERT_GE(value, row.min);
            ASSERT_LT(value, row.max);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Both ends of the span are reached, not just the middle or one half.
        const double span = double(row.max) - double(row.min);
        // Missing the lowest hundredth in 10000 even draws has a chance of 0.99^10000, which is
        // practically nil. The sum is done in double because the span exceeds int32_t.
        EXPECT_LT(lowest, row.min + span * 0.01);
        EXPECT_GT(highest, row.max - span * 0.01);
    }
}

// A span of 3 * 2^30 taken modulo from 32 random bits would give the lowest
// third twice the weight of the others: half the draws instead of a third.
TEST(Random, IntegerRangeHasNoModuloBias) {
    constexpr int32_t kThird = 1 << 30;
    // Widened to 64 bits because 3 * 2^30 overflows int32_t; the result, -2^31 + 3 * 2^30 = 2^30,
    // fits again.
    constexpr auto kTop = static_cast<int32_t>(int64_t{kMin} + 3 * int64_t{kThird});
    Random random(2024);
    constexpr int kDraws = 30000;
    int low = 0;
    for (int i = 0; i < kDraws; ++i)
        if (random.Range(kMin, kTop) < kMin + kThird) ++low;
    // With 30000 draws the share's standard deviation is about 0.003, so 0.02 leaves ample room
    // for chance yet is far from the 0.5 that the bias would give.
    EXPECT_NEAR(double(low) / kDraws, 1.0 / 3.0, 0.02);
}

TEST(Random, FloatRangeStaysWithinTheClosedRangeAndSpansIt) {
    struct Row {
        float min;
        float max;
    };
    // The rows stress rounding and overflow: between 100 and 100.001 there are only about 130
    // floats, and FLT_MAX - -FLT_MAX is infinite in float, which the isfinite check below would
    // catch.
    const Row rows[] = {{0.0f, 1.0f},     {-5.0f, 5.0f},       {1e-3f, 2e-3f},
                        {100.0f, 100.001f}, {-1e30f, 1e30f}, {-FLT_MAX, FLT_MAX}};
    Random random(31);
    for (const Row& row : rows) {
        SCOPED_TRACE("[" + std::to_string(row.min) + ", " + std::to_string(row.max) + "]");
        float lowest = row.max;
        float highest = row.min;
        for (int i = 0; i < 10000; ++i) {
            const float value = random.Range(row.min, row.max);
            ASSERT_TRUE(std::isfinite(value));
            ASSERT_GE(value, row.min);
            ASSERT_LE(value, row.max);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        const double span = double(row.max) - double(row.min);
        EXPECT_LT(lowest, row.min + span * 0.01);
        EXPECT_GT(highest, row.max - span * 0.01);
    }
}

TEST(Random, EmptyOrReversedRangesGiveTheMinimum) {
    Random random(3);
    struct IntRow {
        int32_t min;
        int32_t max;
    };
    // {kMax, kMin} is the reversed pair whose difference overflows int32_t, so the order has to be
    // checked before any signed subtraction.
    for (const IntRow row : {IntRow{5, 5}, IntRow{5, 4}, IntRow{kMax, kMin}, IntRow{-1, -1}}) {
        SCOPED_TRACE("[" + std::to_string(row.min) + ", " + std::to_string(row.max) + ")");
        EXPECT_EQ(random.Range(row.min, row.max), row.min);
    }
    struct FloatRow {
        float min;
        float max;
    };
    for (const FloatRow row : {FloatRow{2.0f, 2.0f}, FloatRow{3.0f, -1.0f}, FloatRow{-0.5f, -0.5f}}) {
        SCOPED_TRACE("[" + std::to_string(row.min) + ", " + std::to_string(row.max) + "]");
        EXPECT_EQ(random.Range(row.min, row.max), row.min);
    }
}

}  // namespace
