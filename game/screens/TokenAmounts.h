#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Token arithmetic shared by the swap, bank and staking panels and the racks'
// coins. Tokens are 32-bit floats and every product below is a 32-bit float
// product, so the panels give the same amounts on every device. 1 cash is
// 0.00001 token.

namespace game {

/// Cash bought by one token.
inline constexpr float kCashPerToken = 100000.0f;
/// Tokens bought by one cash.
inline constexpr float kTokensPerCash = 0.00001f;

/// `cash` as a float times 0.00001 in float arithmetic: 1 gives 0.00001, 100000 gives 1.
float CashToTokens(int32_t cash);
/// `tokens` times 100000 in float arithmetic, rounded to the nearest integer with
/// ties to even (0.5 gives 0, 1.5 and 2.5 give 2), stopping at the 32-bit limits.
int32_t TokensToCash(float tokens);
/// A token balance rounded to five decimals: the float taken as a decimal of 7
/// significant digits (ties to even), rounded to 5 places (ties to even), and read
/// back as the nearest float. NaN and infinities pass unchanged.
float RoundTokens(float tokens);

/// Exactly five decimals: 1 gives "1.00000".
std::string FormatTokenAmount(float tokens);
/// Exactly six decimals, for the staking reward: "0.000000".
std::string FormatRewardAmount(float tokens);

/// A cash entry: a whole 32-bit integer, nothing else; none for other text or a
/// number outside the 32-bit range (never wrapped).
std::optional<int32_t> ParseCash(std::string_view text);
/// A token entry: digits with at most one "." (no exponent, no sign); none for
/// other text or a number beyond the float range.
std::optional<float> ParseTokens(std::string_view text);

/// A token entry against a balance: as ParseTokens, except that the five-decimal
/// text of the whole balance (what the max buttons write) stands for the whole
/// balance even when the rounded text reads a little above it.
std::optional<float> ParseTokenEntry(std::string_view text, float balance);

}  // namespace game
