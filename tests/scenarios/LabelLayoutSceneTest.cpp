// The world labels of the game scene, laid out from the start camera on a landscape
// and a portrait screen: no two shown labels overlap, and none covers the player, a
// request bubble or a head-up pill.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Devices.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/LabelLayout.h"
#include "engine/ui/Screens.h"
#include "game/effects/LabelLayouter.h"
#include "game/autopilot/Survey.h"
#include "tests/scenarios/GameScene.h"

namespace {

using engine::LabelLayout;
using engine::UiRect;

constexpr int kSettleFrames = 90;  // the camera settles and fades run out

// Used in failure messages only. The casts drop fractions, so a corner at (10.7, 20.2) with size
// 99.9 by 30 reads "(10, 20) 99x30", while the overlap checks use the full values.
std::string Where(const UiRect& r) {
    return "(" + std::to_string(static_cast<int>(r.min.x)) + ", " + std::to_string(static_cast<int>(r.min.y)) + ") " +
           std::to_string(static_cast<int>(r.size.x)) + "x" + std::to_string(static_cast<int>(r.size.y));
}

TEST(LabelLayoutScene, NoShownLabelCoversAnotherThePlayerABubbleOrAPillFromTheStartCamera) {
    for (const glm::ivec2 window : {glm::ivec2(1280, 720), glm::ivec2(720, 1280)}) {
        SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
        // Each window size gets a freshly loaded game and its own screens, so no label position or
        // fade carries over from the landscape round to the portrait one.
        scenario::GameScene game;
        ASSERT_TRUE(game.Load());
        engine::Screens screens;
        for (int i = 0; i < kSettleFrames; ++i) {
            // Set before the step, and the same size goes to the screens after it, so the world
            // and the head-up display work from one window in each frame.
            game.Scene().GetSystem<engine::Devices>().screenPixels = glm::vec2(window);
            game.Step();
            screens.BeginFrame(window, 1.0f, static_cast<float>(scenario::kFrame));
            screens.BuildScene(game.Scene());
            screens.EndFrame();
        }
        const auto layouters = game::autopilot::Survey::All<game::LabelLayouter>(game.Scene());
        // Has to stop the test on a mismatch, because front() below needs a non-empty list.
        ASSERT_EQ(layouters.size(), 1u);
        const game::LabelLayouter& layouter = *layouters.front();
        const engine::Camera* camera = engine::Camera::Main(game.Scene());
        ASSERT_NE(camera, nullptr);

        // Where each shown label is drawn now, from its world place and the shift the layout gave it.
        std::vector<std::pair<std::string, UiRect>> shown;
        for (const auto& placed : layouter.LastLayout()) {
            if (!placed.shown) continue;
            UiRect r;
            ASSERT_TRUE(game::LabelLayouter::ScreenRectOf(*placed.label, *camera, glm::vec2(window), &r));
            // Overlapping the window is enough, so a label cut by the edge passes: on the 1280
            // wide screen one from x 1270 to 1320 is accepted, one starting at 1290 is not.
            EXPECT_TRUE(LabelLayout::Overlap(r, {{0.0f, 0.0f}, glm::vec2(window)})) << "a label laid out off screen";
            shown.emplace_back(placed.label->Object().Path() + " \"" + placed.label->text + "\"", r);
        }
        // With no labels collected the loops below would compare nothing and pass, so a minimum is
        // asked for first.
        EXPECT_GE(shown.size(), 4u) << "too few labels in view to tell";
        ASSERT_GE(layouter.LastKeptClear().size(), 4u) << "the player and the head-up pills were not found";

        for (size_t i = 0; i < shown.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a label with itself: four labels
            // give six comparisons.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(LabelLayout::Overlap(shown[i].second, shown[j].second))
                    << shown[i].first << " at " << Where(shown[i].second) << " covers " << shown[j].first << " at "
                    << Where(shown[j].second);
            for (const UiRect& k : layouter.LastKeptClear())
                EXPECT_FALSE(LabelLayout::Overlap(shown[i].second, k))
                    << shown[i].first << " at " << Where(shown[i].second) << " covers the player or a pill at " << Where(k);
            // Unlike the kept-clear list, this one has no minimum size, so a view without request
            // bubbles is accepted.
            for (const UiRect& k : layouter.LastPictures())
                EXPECT_FALSE(LabelLayout::Overlap(shown[i].second, k))
                    << shown[i].first << " at " << Where(shown[i].second) << " covers a request bubble at " << Where(k);
        }
    }
}

}  // namespace
