/*
 * Converts between float tokens and whole cash, rounds balances, and formats and parses the
 * amounts as text. RoundTokens does its decimal rounding on integer digits and returns to float
 * only once, through NearestFloat. The parsers give no value for text they reject, so callers must
 * check before use.
 */
#include "game/screens/TokenAmounts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/FloatText.h"
#include "game/core/Saturate.h"

namespace game {

namespace {

constexpr int kSignificantDigits = 7;
constexpr int kTokenDecimals = 5;

// `digits` x 10^-`places`, read back as the nearest float.
float NearestFloat(bool negative, int64_t digits, int places) {
    char text[48];
    // Reading decimal text rounds once; multiplying by a float power of ten would round again,
    // since 0.00001 has no exact float.
    std::snprintf(text, sizeof text, "%s%llde%d", negative ? "-" : "", static_cast<long long>(digits), -places);
    return std::strtof(text, nullptr);
}

int64_t PowerOfTen(int n) {
    int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

}  // namespace

float CashToTokens(int32_t cash) { return static_cast<float>(cash) * kTokensPerCash; }

int32_t TokensToCash(float tokens) {
    const float product = tokens * kCashPerToken;
    // 30000 tokens make 3000000000, beyond 32 bits, and stop at 2147483647.
    return SaturateToInt32(static_cast<double>(std::nearbyint(product)));  // default rounding: ties to even
}

float RoundTokens(float tokens) {
    // Must come first: infinities and NaN print without an "e", and strchr below would return
    // null.
    if (!std::isfinite(tokens) || tokens == 0.0f) return tokens;
    // printf rounds the exact binary value to 7 significant digits, ties to even.
    char text[32];
    std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, static_cast<double>(std::fabs(tokens)));
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    int64_t digits = 0;
    for (const char* c = text; *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') digits = digits * 10 + (*c - '0');
    // The decimal is digits x 10^(exponent - 6); keeping five places drops `cut` digits.
    const int places = kSignificantDigits - 1 - exponent;
    // For 0.1234567 the digits are 1234567, the exponent -1 and places 7, so cut is 2: kept 12345,
    // rest 67, rounded up to 0.12346.
    const int cut = places - kTokenDecimals;
    if (cut <= 0) return NearestFloat(tokens < 0.0f, digits, places);
    // Seven digits divided by at least 10^8 stay below a tenth of a unit, so the result is zero
    // with the sign kept. This also bounds PowerOfTen.
    if (cut > kSignificantDigits) return std::copysign(0.0f, tokens);
    const int64_t unit = PowerOfTen(cut);
    int64_t kept = digits / unit;
    const int64_t rest = digits % unit;
    if (rest * 2 > unit || (rest * 2 == unit && kept % 2 == 1)) ++kept;
    return NearestFloat(tokens < 0.0f, kept, kTokenDecimals);
}

std::string FormatTokenAmount(float tokens) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", static_cast<double>(tokens));
    return text;
}

std::string FormatRewardAmount(float tokens) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(tokens));
    return text;
}

std::optional<int32_t> ParseCash(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects "12a", where parsing stops early. A minus sign is accepted, so callers
    // must check the range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseTokens(std::string_view text) {
    return engine::ParseFloat(text, engine::FloatForm::Fixed);
}

std::optional<float> ParseTokenEntry(std::string_view text, float balance) {
    const std::optional<float> value = ParseTokens(text);
    if (value && *value > balance && text == FormatTokenAmount(balance)) return balance;
    return value;
}

}  // namespace game
