/*
 * Tests the layout arithmetic as pure functions, with no scene or screen. ReferenceScale turns a
 * window size into a factor against a 1080 by 1920 reference, and PlaceRect uses that factor to
 * place an anchored rectangle inside its parent. Coordinates start at the top left with y growing
 * downwards.
 */
#include <gtest/gtest.h>

#include "engine/ui/Layout.h"

using engine::Anchoring;
using engine::ScreenScale;
using engine::UiRect;

namespace {

constexpr glm::vec2 kReference{1080.0f, 1920.0f};

void ExpectRectNear(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 0.01f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 0.01f);
    EXPECT_NEAR(actual.size.x, expected.size.x, 0.01f);
    EXPECT_NEAR(actual.size.y, expected.size.y, 0.01f);
}

TEST(Layout, AnchoredRectsFollowPortraitAndLandscapeWindows) {
    struct Row {
        const char* what;
        glm::vec2 window;
        Anchoring anchoring;
        UiRect expected;
    };
    const float s = 720.0f / 1080.0f;  // the shorter side of both windows against the reference's
    // The five pairs are the anchor minimum, anchor maximum, pivot, offset and a size added to the
    // span between the anchors. The bar spans the full width less 80, and its centred pivot leaves
    // 40 on each side.
    const Anchoring topBar{{0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-80, 200}};
    // Both anchors meet at the bottom centre, so the size is absolute. The lower edge sits 60
    // above the window's and the top 160 higher, hence 220 * s: in portrait y starts at 1280 -
    // 146.67 = 1133.33.
    const Anchoring bottomButton{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -60}, {480, 160}};
    const Anchoring margins{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -60}};
    const Anchoring corner{{1, 0}, {1, 0}, {1, 0}, {-30, 30}, {150, 150}};
    const Anchoring centre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300}};
    const Row rows[] = {
        {"top bar, portrait", {720, 1280}, topBar, {{40 * s, 40 * s}, {720 - 80 * s, 200 * s}}},
        {"top bar, landscape", {1280, 720}, topBar, {{40 * s, 40 * s}, {1280 - 80 * s, 200 * s}}},
        {"bottom button, portrait", {720, 1280}, bottomButton, {{360 - 240 * s, 1280 - 220 * s}, {480 * s, 160 * s}}},
        {"bottom button, landscape", {1280, 720}, bottomButton, {{640 - 240 * s, 720 - 220 * s}, {480 * s, 160 * s}}},
        {"margins, portrait", {720, 1280}, margins, {{30 * s, 30 * s}, {720 - 60 * s, 1280 - 60 * s}}},
        {"margins, landscape", {1280, 720}, margins, {{30 * s, 30 * s}, {1280 - 60 * s, 720 - 60 * s}}},
        {"corner, portrait", {720, 1280}, corner, {{720 - 180 * s, 30 * s}, {150 * s, 150 * s}}},
        {"corner, landscape", {1280, 720}, corner, {{1280 - 180 * s, 30 * s}, {150 * s, 150 * s}}},
        {"centre, portrait", {720, 1280}, centre, {{360 - 300 * s, 640 - 150 * s}, {600 * s, 300 * s}}},
        {"centre, landscape", {1280, 720}, centre, {{640 - 300 * s, 360 - 150 * s}, {600 * s, 300 * s}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const float scale = engine::ReferenceScale(row.window, kReference, ScreenScale::ShorterSide, 0.0f);
        ExpectRectNear(engine::PlaceRect(UiRect{{0, 0}, row.window}, row.anchoring, scale), row.expected);
    }
}

TEST(Layout, ReferenceScaleModes) {
    struct Row {
        glm::vec2 window;
        ScreenScale mode;
        float match;
        float expected;
    };
    // ShrinkToFit takes the smaller of the two ratios: 1280/1080 is 1.185 and 720/1920 is 0.375,
    // so 0.375 wins. Match goes from the width ratio at 0 to the height ratio at 1; halfway it
    // gives their geometric mean, the square root of 1.185 * 0.375 = 0.667, not the average of
    // 0.78.
    const Row rows[] = {
        {{720, 1280}, ScreenScale::ShorterSide, 0, 720.0f / 1080.0f},
        {{1280, 720}, ScreenScale::ShorterSide, 0, 720.0f / 1080.0f},
        {{1280, 720}, ScreenScale::ShrinkToFit, 0, 720.0f / 1920.0f},
        {{720, 1280}, ScreenScale::ShrinkToFit, 0, 720.0f / 1080.0f},
        {{1280, 720}, ScreenScale::Match, 0, 1280.0f / 1080.0f},
        {{1280, 720}, ScreenScale::Match, 1, 720.0f / 1920.0f},
        {{1280, 720}, ScreenScale::Match, 0.5f, 720.0f / 1080.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.window.x << "x" << row.window.y << " mode "
                                        << engine::EnumName(row.mode) << " match " << row.match);
        EXPECT_NEAR(engine::ReferenceScale(row.window, kReference, row.mode, row.match), row.expected, 1e-4f);
    }
}

TEST(Layout, ARectInsideAStretchedParentKeepsItsMarginsAndNeverGoesNegative) {
    const UiRect parent{{100, 200}, {300, 50}};
    // The offset moves the corner to (110, 205), and the negative sizes shrink 300 by 50 to 280 by
    // 40.
    const UiRect inset = engine::PlaceRect(parent, Anchoring{{0, 0}, {1, 1}, {0, 0}, {10, 5}, {-20, -10}}, 1.0f);
    ExpectRectNear(inset, UiRect{{110, 205}, {280, 40}});
    // 300 - 400 and 50 - 400 are both negative, so the size is held at zero on each axis.
    const UiRect crushed = engine::PlaceRect(parent, Anchoring{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-400, -400}}, 1.0f);
    EXPECT_EQ(crushed.size, glm::vec2(0.0f));
}

TEST(Layout, TouchTargetsGrowAroundTheirCentre) {
    // The width lacks 28, so 14 goes to each side and x moves from 10 to -4, outside the original
    // rectangle. The height is already over 48 and stays as it is.
    const UiRect grown = engine::GrowToAtLeast(UiRect{{10, 10}, {20, 100}}, 48.0f);
    ExpectRectNear(grown, UiRect{{-4, 10}, {48, 100}});
}

}  // namespace
