/*
 * Checks that sums and conversions to 32 bits stop at the limits of the type and do not wrap
 * round.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/core/Saturate.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Saturate, SumsStopAtTheThirtyTwoBitLimits) {
    struct Row {
        int32_t a;
        int64_t b;
        int32_t sum;
    };
    // The second operand has 64 bits, so it can lie far outside the result's range by itself. The
    // largest plus the smallest value is -1, which fits and must come out unclamped.
    const Row rows[] = {
        {5, 7, 12},       {kMax, 1, kMax},  {kMax - 2, 5, kMax}, {kMin, -1, kMin},
        {kMax, kMin, -1}, {0, INT64_MAX, kMax}, {0, INT64_MIN, kMin},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << " + " << row.b);
        EXPECT_EQ(game::SaturatingAdd(row.a, row.b), row.sum);
    }
}

TEST(Saturate, RealsAreCutTowardZeroAndClamped) {
    EXPECT_EQ(game::SaturateToInt32(12.9), 12);
    EXPECT_EQ(game::SaturateToInt32(-12.9), -12);
    EXPECT_EQ(game::SaturateToInt32(1e12), kMax);
    EXPECT_EQ(game::SaturateToInt32(-1e12), kMin);
    // NaN lies on neither side of the limits, so clamping cannot place it and it needs a result of
    // its own, 0.
    EXPECT_EQ(game::SaturateToInt32(std::nan("")), 0);
    EXPECT_EQ(game::SaturateToInt32(int64_t{5'000'000'000}), kMax);
}

}  // namespace
