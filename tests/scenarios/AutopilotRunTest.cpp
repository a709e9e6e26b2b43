// The whole game played by the autopilot on the real scene, as `layover --headless
// --autopilot --seed 1` plays it: by joystick drags and button presses only.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/autopilot/ProgressLog.h"
#include "tests/scenarios/PilotedGame.h"

namespace {

constexpr double kHour = 3600.0;

TEST(AutopilotRun, OpensEveryAreaWithinAnHourHiresStaffAndNoVisitorStandsAMinute) {
    scenario::PilotedGame run(1);
    ASSERT_TRUE(run.game.Load());
    run.Play(kHour);

    const game::autopilot::ProgressLog& log = run.pilot.Progress();
    ASSERT_GE(log.AreasOpened().size(), 12u);
    for (const auto& area : log.AreasOpened()) {
        EXPECT_GE(area.at, 0.0) << area.name << " never opened";
        EXPECT_LE(area.at, kHour) << area.name;
    }
    double firstUnlock = kHour;
    for (const auto& unlock : log.UnlocksOpened())
        if (unlock.at > 0.0) firstUnlock = std::min(firstUnlock, unlock.at);
    EXPECT_LT(firstUnlock, 120.0) << "the first unlock comes too late to teach the game";
    EXPECT_LE(log.LongestStandWithoutProgress(), 60.0) << log.LongestStandWho();
    // Staff are hired through the panels, in more than one area.
    size_t areasHiring = 0;
    for (const auto& [area, hires] : log.StaffHiredIn()) areasHiring += hires.empty() ? 0 : 1;
    EXPECT_GE(areasHiring, 2u) << "staff hired in " << areasHiring << " areas, " << log.StaffHired() << " in all";
}

}  // namespace
