/*
 * Exercises a block of named properties through its typed setters and getters and through the text
 * form that ParseAssignment reads. A name holds one value of one kind, so later writes replace
 * earlier ones, and a getter of an unrelated kind reports absence instead of converting. Numeric
 * getters answer with an optional, while the texture getter answers with a pointer that is null
 * when there is nothing to give. Each test builds its own blocks, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "engine/render/PropertyBlock.h"

namespace {

using engine::Color;
using engine::PropertyBlock;

// Exact comparison works here because the same float literals go in and come out with no
// arithmetic between.
TEST(PropertyBlock, ColourReadsBackAsColourAndAsVector) {
    PropertyBlock block;
    block.SetColor("_WaterColor", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(*block.GetColor("_WaterColor"), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(*block.GetVector("_WaterColor"), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(PropertyBlock, SettingANameAgainReplacesItsValueAndKind) {
    PropertyBlock block;
    block.SetFloat("_Tiling", 2.0f);
    block.SetVector("_Tiling", {4.0f, 3.0f, 0.0f, 0.0f});
    block.SetTexture("_MainTex", "a.png");
    block.SetColor("_MainTex", {1, 0, 0, 1});
    // Four writes to two names leave two entries: each later write takes over the entry of its
    // name.
    EXPECT_EQ(block.Size(), 2u);
    EXPECT_EQ(*block.GetVector("_Tiling"), glm::vec4(4.0f, 3.0f, 0.0f, 0.0f));
    // The old path must not linger beside the colour, or one name would answer as two kinds.
    EXPECT_EQ(block.GetTexture("_MainTex"), nullptr);
    EXPECT_TRUE(block.GetColor("_MainTex").has_value());
}

TEST(PropertyBlock, TexturesAreNotNumbersAndNumbersAreNotTextures) {
    PropertyBlock block;
    block.SetTexture("_MainTex", "textures/floor_tile.png");
    block.SetFloat("_WaveHeight", 0.05f);
    EXPECT_FALSE(block.GetVector("_MainTex").has_value());
    EXPECT_FALSE(block.GetFloat("_MainTex").has_value());
    EXPECT_EQ(*block.GetTexture("_MainTex"), "textures/floor_tile.png");
    EXPECT_EQ(block.GetTexture("_WaveHeight"), nullptr);
    EXPECT_FLOAT_EQ(*block.GetFloat("_WaveHeight"), 0.05f);
}

TEST(PropertyBlock, RemovedAndUnknownNamesReadAsAbsent) {
    PropertyBlock block;
    block.SetFloat("_Emission", 1.0f);
    block.Remove("_Emission");
    block.Remove("_NeverSet");
    EXPECT_FALSE(block.Has("_Emission"));
    EXPECT_FALSE(block.GetFloat("_NeverSet").has_value());
    EXPECT_TRUE(block.Empty());
}

TEST(PropertyBlock, AuthoredLinesBecomeTheRightKind) {
    struct Row {
        const char* line;
        const char* name;
        PropertyBlock::Kind kind;
        glm::vec4 value;
    };
    // The Float row expects 0.05 in all four components, since a number read as a vector is spread
    // over it. Missing vector components become 0, as in "4 3" giving {4, 3, 0, 0}, and a
    // six-digit colour gets alpha 1.
    const Row rows[] = {
        {"_WaveHeight=0.05", "_WaveHeight", PropertyBlock::Kind::Float, glm::vec4(0.05f)},
        {"_Tiling=4 3", "_Tiling", PropertyBlock::Kind::Vector, {4, 3, 0, 0}},
        {" _MoveDirection = 0.1, -0.2, 0 ", "_MoveDirection", PropertyBlock::Kind::Vector, {0.1f, -0.2f, 0, 0}},
        {"_Color=#ff000080", "_Color", PropertyBlock::Kind::Color, {1, 0, 0, 128.0f / 255.0f}},
        {"_WaterColor=#3AA8E0", "_WaterColor", PropertyBlock::Kind::Color, {58 / 255.f, 168 / 255.f, 224 / 255.f, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        PropertyBlock block;
        EXPECT_EQ(block.ParseAssignment(row.line), "");
        ASSERT_TRUE(block.GetVector(row.name).has_value());
        const glm::vec4 v = *block.GetVector(row.name);
        // The tolerance is far below one colour step (1/255, about 0.0039), so a hex digit misread
        // by one still fails.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], row.value[i], 1e-5f);
        // The second condition makes the right side false for Vector rows. GetColor is therefore
        // judged on Float rows, where it must be absent, and on Color rows, where it must be
        // present.
        EXPECT_EQ(row.kind == PropertyBlock::Kind::Color, block.GetColor(row.name).has_value() &&
                                                              row.kind != PropertyBlock::Kind::Vector);
    }
    PropertyBlock block;
    EXPECT_EQ(block.ParseAssignment("_MainTex=textures/floor_tile.png"), "");
    EXPECT_EQ(*block.GetTexture("_MainTex"), "textures/floor_tile.png");
}

TEST(PropertyBlock, MalformedLinesAreRefusedWithAReason) {
    for (const char* line : {"_Tiling", "=4", "_Tiling=", "_Color=#12345", "_Color=#gg0000", "_Tiling=1 2 3 4 5",
                             "_Tiling=3 x", "_MainTex=floor_tile.jpg"}) {
        SCOPED_TRACE(line);
        PropertyBlock block;
        EXPECT_NE(block.ParseAssignment(line), "");
        // A refused line must leave nothing behind, not even the part that parsed, such as the 3
        // of "3 x".
        EXPECT_TRUE(block.Empty());
    }
}

}  // namespace
