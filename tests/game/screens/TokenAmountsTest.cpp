/*
 * Checks the conversions between cash and tokens, the rounding and display of balances, and the
 * parsing of typed amounts. One token is worth 100000 cash, so one cash is the fifth decimal of a
 * token, the last digit that balances keep and show. The functions work on plain values without a
 * scene, and most tests run a table of inputs against exact results.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/screens/TokenAmounts.h"

namespace {

using namespace game;

TEST(TokenAmounts, CashBuysTokensInFloatArithmetic) {
    const struct {
        int32_t cash;
        float tokens;
        const char* text;
    } rows[] = {{1, 0.00001f, "0.00001"}, {100000, 1.0f, "1.00000"}, {0, 0.0f, "0.00000"}};
    // Floats are compared exactly, because the products are expected to match these literals bit
    // for bit.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cash);
        EXPECT_EQ(CashToTokens(row.cash), row.tokens);
        EXPECT_EQ(FormatTokenAmount(RoundTokens(CashToTokens(row.cash))), row.text);
    }
    // A float product is not the decimal one; rounding the balance takes the difference out.
    EXPECT_NE(CashToTokens(12345), 0.12345f);
    EXPECT_EQ(RoundTokens(CashToTokens(12345)), 0.12345f);
}

TEST(TokenAmounts, TokensSellForCashRoundedHalfToEven) {
    const struct {
        float tokens;
        int32_t cash;
    } rows[] = {
        {0.00001f, 1},       {0.000005f, 0}, {0.000015f, 2}, {0.000025f, 2},
        {1.23456f, 123456},  {0.3f, 30000},  {0.0f, 0},      {1.0f, 100000},
        {30000.0f, 2147483647},  // beyond the wallet's range: stops at its limit
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tokens);
        EXPECT_EQ(TokensToCash(row.tokens), row.cash);
    }
    // The products themselves are exact halves: the rounding, not the product, decides.
    EXPECT_EQ(0.000005f * 100000.0f, 0.5f);
    EXPECT_EQ(0.000015f * 100000.0f, 1.5f);
    EXPECT_EQ(0.000025f * 100000.0f, 2.5f);
}

TEST(TokenAmounts, BalancesRoundToFiveDecimalsThroughSevenSignificantDigits) {
    const struct {
        float in;
        float out;
    } rows[] = {
        {0.123456f, 0.12346f},  {0.123454f, 0.12345f}, {0.000015f, 0.00002f},  {0.000025f, 0.00002f},
        {0.000005f, 0.0f},      {0.0000049f, 0.0f},    {1.0f, 1.0f},           {0.3f, 0.3f},
        {12345.678f, 12345.68f}, {-0.123456f, -0.12346f}, {0.1f + 0.2f, 0.3f}, {0.0f, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(RoundTokens(row.in), row.out);
    }
}

TEST(TokenAmounts, AmountsShowWithFiveAndTheRewardWithSixDecimals) {
    EXPECT_EQ(FormatTokenAmount(0.00012f), "0.00012");
    // A balance below half of the last digit shows as zero although it is not zero.
    EXPECT_EQ(FormatTokenAmount(0.000004f), "0.00000");
    EXPECT_EQ(FormatRewardAmount(0.0f), "0.000000");
    // Five decimals could not show this amount exactly, as its last digit is the sixth.
    EXPECT_EQ(FormatRewardAmount(0.000125f), "0.000125");
}

TEST(TokenAmounts, CashEntriesAreWhole32BitNumbersAndNothingElse) {
    // The whole text has to be a number: a leading space, a plus sign or trailing letters reject
    // it. 2147483648 is one above the int32 maximum and is refused, not clamped.
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } rows[] = {
        {"123", 123},   {"0", 0},         {"2147483647", 2147483647}, {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},    {"", std::nullopt},         {"12a", std::nullopt},
        {"1.5", std::nullopt},            {" 5", std::nullopt},       {"+5", std::nullopt},
        {"-3", -3},  // parses; the panel refuses amounts of 0 or less
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseCash(row.text), row.value);
    }
}

TEST(TokenAmounts, TokenEntriesAreDecimalsWithOnePoint) {
    // A missing digit on one side of the point is fine, but a point alone is not. Exponents, signs
    // and "inf", which the standard library's float parsers can accept, are refused here.
    const struct {
        const char* text;
        std::optional<float> value;
    } rows[] = {
        {"1.5", 1.5f},          {".5", 0.5f},              {"5.", 5.0f},          {"0.00001", 0.00001f},
        {".", std::nullopt},    {"1.2.3", std::nullopt},   {"1e5", std::nullopt}, {"-1", std::nullopt},
        {"abc", std::nullopt},  {"", std::nullopt},        {"inf", std::nullopt}, {"1,5", std::nullopt},
        {"9999999999999999999999999999999999999999", std::nullopt},  // beyond the float range
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseTokens(row.text), row.value);
    }
}

TEST(TokenAmounts, TheMaxTextOfABalanceStandsForTheWholeBalance) {
    const float balance = 1.0f - 0.876544f;  // 0.123456, shown as 0.12346
    // Taken literally, 0.12346 would be more than the 0.123456 held. An entry that equals the
    // balance's displayed text therefore yields the exact balance.
    EXPECT_EQ(ParseTokenEntry("0.12346", balance), balance);
    EXPECT_EQ(ParseTokenEntry("0.12347", balance), 0.12347f) << "other entries stay what they say";
    EXPECT_EQ(ParseTokenEntry("0.1", balance), 0.1f);
    EXPECT_EQ(ParseTokenEntry("x", balance), std::nullopt);
}

}  // namespace
