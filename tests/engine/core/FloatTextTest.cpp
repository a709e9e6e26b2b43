/*
 * Checks the conversion between floats and text in both directions: which spellings ParseFloat
 * accepts for each form, and that what FloatToText writes parses back to the same float.
 */
#include "engine/core/FloatText.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(FloatText, ReadsOnlyWholeNumbersOfItsForm) {
    struct Case {
        const char* text;
        engine::FloatForm form;
        std::optional<float> expected;
    };
    using F = engine::FloatForm;
    // Fixed takes digits with at most one point, and no sign or exponent. General adds a leading
    // minus and an exponent, but still refuses plus, hex, inf and nan. 1e39 is above the largest
    // float, about 3.4e38, and gives no value instead of infinity.
    const Case cases[] = {
        {"12", F::Fixed, 12.0f},         {"0.5", F::Fixed, 0.5f},        {".5", F::Fixed, 0.5f},
        {"3.", F::Fixed, 3.0f},          {"0.00305", F::Fixed, 0.00305f}, {"", F::Fixed, std::nullopt},
        {".", F::Fixed, std::nullopt},   {"1.2.3", F::Fixed, std::nullopt}, {"-1", F::Fixed, std::nullopt},
        {"1e3", F::Fixed, std::nullopt}, {" 1", F::Fixed, std::nullopt},  {"1,5", F::Fixed, std::nullopt},
        {"-1.5", F::General, -1.5f},     {"5e-05", F::General, 5e-05f},   {"1E3", F::General, 1000.0f},
        {"+1", F::General, std::nullopt}, {"0x10", F::General, std::nullopt}, {"inf", F::General, std::nullopt},
        {"nan", F::General, std::nullopt}, {"1e39", F::General, std::nullopt}, {"1 ", F::General, std::nullopt},
        {"1e", F::General, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::ParseFloat(c.text, c.form), c.expected);
    }
}

TEST(FloatText, WritesTheShortestTextThatReadsBackExactly) {
    EXPECT_EQ(engine::FloatToText(0.00305f), "0.00305");
    EXPECT_EQ(engine::FloatToText(5e-05f), "5e-05");
    EXPECT_EQ(engine::FloatToText(0.0f), "0");
    EXPECT_EQ(engine::FloatToText(1.5f), "1.5");
    // These need many digits or sit at the ends of the range. 16777217 is 2^24 + 1, which a float
    // cannot hold, so the value tested is really 16777216.
    const float awkward[] = {0.1f + 0.2f, 1.0f / 3.0f, 123456.789f, std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::denorm_min(), 16777217.0f};
    for (const float value : awkward) {
        SCOPED_TRACE(value);
        // No form is passed, so the default must accept the exponents FloatToText can write, as in
        // 5e-05. The comparison is exact, with no tolerance.
        EXPECT_EQ(engine::ParseFloat(engine::FloatToText(value)), value);
    }
}

}  // namespace
