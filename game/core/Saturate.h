#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Wallet arithmetic. Cash is a 32-bit signed integer everywhere (store, screens,
// prices); sums and conversions stop at its limits instead of wrapping.

namespace game {

inline constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
inline constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

/// `value` clamped into the 32-bit range.
constexpr int32_t SaturateToInt32(int64_t value) {
    if (value > kInt32Max) return static_cast<int32_t>(kInt32Max);
    if (value < kInt32Min) return static_cast<int32_t>(kInt32Min);
    return static_cast<int32_t>(value);
}

/// `value` cut toward zero and clamped into the 32-bit range; NaN gives 0.
inline int32_t SaturateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(kInt32Max)) return static_cast<int32_t>(kInt32Max);
    if (value <= static_cast<double>(kInt32Min)) return static_cast<int32_t>(kInt32Min);
    return static_cast<int32_t>(value);
}

/// `a + b`, stopping at the 32-bit limits.
constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
    // b is clamped first so that the 64-bit sum itself cannot overflow.
    if (b > kInt32Max - kInt32Min) b = kInt32Max - kInt32Min;
    if (b < kInt32Min - kInt32Max) b = kInt32Min - kInt32Max;
    return SaturateToInt32(static_cast<int64_t>(a) + b);
}

}  // namespace game
