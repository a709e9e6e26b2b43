/*
 * Checks the hiring panel: what it asks, what it charges, what it stores and which parts it shows.
 * A PanelWorld is built with a sum of cash, Open points the panel at an area and shows it, and
 * AddOfficeWorker then buys one worker at a time. Results are read in three places, the labels,
 * the player's wallet and the store, since a hire has to change them together and a refused one
 * must leave wallet and store alone.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/core/SaveKeys.h"
#include "game/screens/UiManager.h"
#include "tests/game/screens/PanelWorld.h"

namespace {

using game_test::PanelWorld;

// Far more than the dearest row below, whose five hires cost 7500 together, so cash never stops a
// hire by accident.
constexpr int32_t kPlenty = 1'000'000;

// The area is set before Show so that the panel fills itself for that area. Calling this again
// without closing the panel is allowed and moves it to another area.
void Open(PanelWorld& panels, const std::string& area) {
    panels.Hire().block = &panels.Area(area);
    panels.Hire().Show();
    panels.Step();
}

// Reads the object's own switch and not that of its parents, so a part can count as shown while
// the panel around it is hidden. The path must exist.
bool Shown(PanelWorld& panels, const std::string& path) { return panels.world.Scene().Find("/Hud/Hire/" + path)->ActiveSelf(); }

// The price is the base times the number of the hire, counted from one after the staff an area
// starts with. TicketCounter asks 500 * 1, then 500 * 2, up to 500 * 5. An area with fewer than
// three places uses the other base, so Restaurant asks 2000 and 4000.
TEST(UiWorker, EachHireCostsTheBaseTimesItsPlaceBeyondTheStartingStaff) {
    // Marks a base price that the row leaves at the panel's own default.
    constexpr int32_t kUnset = -1;
    const struct {
        const char* area;
        int32_t fewPlacesPrice, manyPlacesPrice;  // the panel's base prices as a scene sets them
        std::vector<int32_t> prices;              // asked and charged, hire by hire, until the max label shows
    } rows[] = {
        {"TicketCounter", kUnset, kUnset, {500, 1000, 1500, 2000, 2500}},  // 0 of 5 places
        {"Restaurant", kUnset, kUnset, {2000, 4000}},                      // 0 of 2: fewer than 3 places
        {"Immigration", kUnset, kUnset, {}},                               // starts with all 2 of 2
        {"Restaurant", 150, kUnset, {150, 300}},                           // the scene's own base where places are few
        {"TicketCounter", 150, 40, {40, 80, 120, 160, 200}},               // and where they are many
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.area) + " " + std::to_string(row.fewPlacesPrice) + " " + std::to_string(row.manyPlacesPrice));
        PanelWorld panels(kPlenty);
        if (row.fewPlacesPrice != kUnset) panels.Hire().fewPlacesPrice = row.fewPlacesPrice;
        if (row.manyPlacesPrice != kUnset) panels.Hire().manyPlacesPrice = row.manyPlacesPrice;
        Open(panels, row.area);
        // A row without prices has no figure to compare with, so there PriceIn is only held
        // against the panel's own NextHirePrice.
        EXPECT_EQ(panels.Hire().PriceIn(panels.Area(row.area)), row.prices.empty() ? panels.Hire().NextHirePrice() : row.prices.front());
        for (int32_t price : row.prices) {
            EXPECT_TRUE(Shown(panels, "PriceRow"));
            EXPECT_FALSE(Shown(panels, "Max"));
            EXPECT_EQ(panels.Hire().textOfficeWorkerPrice->text, game::UiManager::FormatNumber(price));
            const int32_t before = panels.Player().cashAmount;
            panels.Hire().AddOfficeWorker();
            // The charge is measured from the wallet, apart from the label, so a panel that asks
            // one price and takes another fails here.
            EXPECT_EQ(before - panels.Player().cashAmount, price);
        }
        EXPECT_TRUE(Shown(panels, "Max"));
        EXPECT_FALSE(Shown(panels, "PriceRow"));
        EXPECT_TRUE(Shown(panels, "CountRow"));
        const int32_t atMax = panels.Player().cashAmount;
        panels.Hire().AddOfficeWorker();  // at the max nothing is bought
        EXPECT_EQ(panels.Player().cashAmount, atMax);
        EXPECT_EQ(panels.Hire().textNumberOfficeWorker->text, std::to_string(panels.Area(row.area).maxWorkers));
    }
}

TEST(UiWorker, AHireStoresTheCountAndTheCashAtOnceAndSwitchesOnTheNextStaffMember) {
    PanelWorld panels(kPlenty);
    Open(panels, "TicketCounter");
    panels.Hire().AddOfficeWorker();
    panels.Hire().AddOfficeWorker();
    EXPECT_EQ(game::save::ReadWorkers(panels.world.store, "TicketCounter", 0), 2);
    // Two hires cost 500 + 1000.
    EXPECT_EQ(panels.StoredCash(), kPlenty - 1500);
    const game::Block& area = panels.Area("TicketCounter");
    // Staff are switched on in list order, so two hires light the first two of five.
    const bool expected[] = {true, true, false, false, false};
    for (size_t i = 0; i < area.officeWorkers.size(); ++i) {
        SCOPED_TRACE(area.officeWorkers[i]->Name());
        EXPECT_EQ(area.officeWorkers[i]->ActiveSelf(), expected[i]);
    }
}

// The price equal to the cash is enough, and the panel stays open after the purchase.
TEST(UiWorker, ExactlyThePriceHiresAndLeavesNothing) {
    PanelWorld panels(500);
    Open(panels, "TicketCounter");
    panels.Hire().AddOfficeWorker();
    EXPECT_EQ(panels.Player().cashAmount, 0);
    EXPECT_EQ(panels.StoredCash(), 0);
    EXPECT_EQ(panels.Area("TicketCounter").GetOfficeWorkerNum(), 1);
    EXPECT_TRUE(panels.Hire().Object().ActiveSelf());
}

// One unit short of the first price, the other side of the limit tested above.
TEST(UiWorker, TooLittleCashClosesThePanelAndChangesNothing) {
    PanelWorld panels(499);
    Open(panels, "TicketCounter");
    panels.Hire().AddOfficeWorker();
    EXPECT_FALSE(panels.Hire().Object().ActiveSelf());
    EXPECT_EQ(panels.Player().cashAmount, 499);
    EXPECT_EQ(panels.StoredCash(), 499);
    // The default of -1 can only come back when the key was never written; a stored count of zero
    // would show up as 0.
    EXPECT_EQ(panels.world.store.GetInt("TicketCounter_workers", -1), -1);
    EXPECT_FALSE(panels.Area("TicketCounter").officeWorkers.front()->ActiveSelf());
}

TEST(UiWorker, OnlyImmigrationHasNoUpgradeButtonAndEachAreaShowsOnlyItsPicture) {
    for (const char* area : {"TicketCounter", "Restaurant", "Immigration"}) {
        SCOPED_TRACE(area);
        PanelWorld panels;
        Open(panels, area);
        EXPECT_EQ(Shown(panels, "Upgrade"), std::string(area) != "Immigration");
        for (const char* picture : {"TicketCounter", "Restaurant", "Immigration"})
            EXPECT_EQ(Shown(panels, std::string("Thumbs/") + picture), std::string(picture) == area) << picture;
    }
}

TEST(UiWorker, TheHireButtonLooksDisabledWhileTheWalletIsShort) {
    PanelWorld panels(400);
    Open(panels, "TicketCounter");
    engine::Button& hire = *panels.Hire().hireButton;
    // A copy, taken while 400 is too little for the price of 500. `hire` is a reference, so after
    // the step it gives the new colour for comparison.
    const engine::Color short_ = hire.color;
    panels.Player().cashAmount = 500;
    panels.Step();
    EXPECT_NE(hire.color, short_);
    EXPECT_EQ(hire.color, (engine::Color{0x43 / 255.0f, 0xb5 / 255.0f, 0x81 / 255.0f, 1.0f}));
}

// The panel must rebuild its price and picture on every Show, not just when it goes from hidden to
// shown.
TEST(UiWorker, APadWalkedIntoWhileThePanelIsOpenRefreshesItForTheNewArea) {
    PanelWorld panels(kPlenty);
    Open(panels, "TicketCounter");
    EXPECT_EQ(panels.Hire().textOfficeWorkerPrice->text, "500");
    Open(panels, "Restaurant");  // the panel never closed in between
    EXPECT_EQ(panels.Hire().textOfficeWorkerPrice->text, "2K");
    EXPECT_TRUE(Shown(panels, "Thumbs/Restaurant"));
    EXPECT_FALSE(Shown(panels, "Thumbs/TicketCounter"));
}

// The hiring panel and the upgrade rows take turns: opening either one hides the other.
TEST(UiWorker, ShowingThePanelClosesTheUpgradeRowsAndTheUpgradeButtonOpensThem) {
    PanelWorld panels;
    panels.OpenUpgrades("TicketCounter");
    EXPECT_TRUE(panels.Upgrades().ActiveSelf());
    EXPECT_FALSE(panels.Hire().Object().ActiveSelf());
    Open(panels, "Restaurant");
    EXPECT_FALSE(panels.Upgrades().ActiveSelf());
    EXPECT_TRUE(panels.Hire().Object().ActiveSelf());
}

}  // namespace
