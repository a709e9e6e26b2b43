// The screen layout of world labels: each label keeps its place when free, else the
// nearest free spot, else it is hidden; no shown label covers another, a kept-clear
// rect (the player, a head-up pill) or a fixed picture.
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/ui/LabelLayout.h"

namespace {

using engine::LabelBox;
using engine::LabelLayout;
using engine::LabelSpot;
using engine::UiRect;

// The window the labels must fit in, in the same pixel units as the rects below; moved labels are
// checked against its four edges.
const glm::vec2 kScreen{1280.0f, 720.0f};

// Builds a rect from its top-left corner and size; with the defaults At(300, 400) covers x 300 to
// 400 and y 400 to 430.
UiRect At(float x, float y, float w = 100.0f, float h = 30.0f) { return {{x, y}, {w, h}}; }

// The two bool lists run parallel to boxes and are indexed with its index, so each row needs as
// many entries in them as it has boxes.
struct Case {
    const char* name;
    std::vector<LabelBox> boxes;
    std::vector<UiRect> keepClear;
    std::vector<bool> moved;  // per box: expected to leave its place
    std::vector<bool> shown;  // per box
};

TEST(LabelLayout, KeepsLabelsOffEachOtherThePlayerAndThePills) {
    const UiRect player = At(600, 300, 80, 160);
    const UiRect dayPill = At(515, 36, 250, 100);
    // A box is its rect, its rank and whether it may move. The lower rank number keeps its place,
    // a tie goes to the one listed first, and a box that may not move wins even over rank 0. The
    // title under the day pill shows the edge rule: going up needs only 64 pixels but would put
    // its top at -4, so it has to go down 76.
    const Case cases[] = {
        {"a free label stays", {{At(100, 400), 2, true}}, {}, {false}, {true}},
        {"the second of two overlapping labels moves", {{At(300, 400), 2, true}, {At(340, 410), 2, true}}, {},
         {false, true}, {true, true}},
        {"the higher priority keeps its place though listed last",
         {{At(300, 400), 3, true}, {At(340, 410), 1, true}}, {}, {true, false}, {true, true}},
        {"a price over the player moves off it", {{At(590, 350), 2, true}}, {player}, {true}, {true}},
        {"a title under the day pill moves out from under it", {{At(560, 60, 160, 40), 3, true}}, {dayPill}, {true},
         {true}},
        {"a label boxed in by taller labels is hidden",
         {{At(400, 300, 300, 200), 0, true}, {At(500, 380, 60, 20), 1, true}}, {}, {false, false}, {true, false}},
        {"a fixed picture stays, the label over it moves", {{At(800, 500, 60, 60), 3, false}, {At(790, 510), 0, true}},
         {}, {false, true}, {true, true}},
        {"a label at the screen's edge is not pushed off it",
         {{At(0, 0, 120, 30), 0, true}, {At(10, 5, 120, 30), 1, true}}, {}, {false, true}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LabelSpot> spots = LabelLayout::Solve(c.boxes, c.keepClear, kScreen);
        // Stops here on a mismatch, because the loop indexes both lists together.
        ASSERT_EQ(spots.size(), c.boxes.size());
        std::vector<UiRect> drawn;
        for (size_t i = 0; i < spots.size(); ++i) {
            EXPECT_EQ(spots[i].shown, c.shown[i]) << "box " << i;
            // Checked for hidden labels too: the boxed-in row expects moved to be false, so a
            // hidden label must report a zero shift.
            EXPECT_EQ(glm::length(spots[i].shift) > 0.0f, c.moved[i]) << "box " << i;
            if (!spots[i].shown) continue;
            const UiRect r{c.boxes[i].rect.min + spots[i].shift, c.boxes[i].rect.size};
            if (c.moved[i]) {
                EXPECT_GE(r.min.x, 0.0f);
                EXPECT_GE(r.min.y, 0.0f);
                EXPECT_LE(r.Max().x, kScreen.x);
                EXPECT_LE(r.Max().y, kScreen.y);
                // The reach grows with the label's own height; the small addition absorbs float
                // rounding in the length.
                EXPECT_LE(glm::length(spots[i].shift), LabelLayout::kReachInHeights * r.size.y + 1e-3f);
            }
            for (const UiRect& k : c.keepClear) EXPECT_FALSE(LabelLayout::Overlap(r, k)) << "box " << i << " on a kept-clear rect";
            // Comparing with the labels already accepted covers each pair once.
            for (const UiRect& d : drawn) EXPECT_FALSE(LabelLayout::Overlap(r, d)) << "box " << i << " on another";
            drawn.push_back(r);
        }
    }
}

}  // namespace
