/*
 * Buys a worker and an upgrade through their panels in a PanelWorld and counts the store's commits
 * around each purchase. A table supplies how to open the panel, how to buy and how to read back
 * what was bought, so both kinds go through the same checks.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "game/core/SaveKeys.h"
#include "tests/game/screens/PanelWorld.h"

namespace {

using game_test::PanelWorld;

// A purchase through a panel reaches the save as one transaction holding the
// wallet and what was bought, so no kill can keep the one without the other.
TEST(Purchase, TheCashAndWhatItBoughtReachTheSaveInOneTransaction) {
    const struct {
        const char* name;
        std::function<void(PanelWorld&)> open, buy;
        std::function<int32_t(PanelWorld&)> bought;
    } rows[] = {
        {"hire",
         [](PanelWorld& panels) {
             panels.Hire().block = &panels.Area("TicketCounter");
             panels.Hire().Show();
             panels.Step();
         },
         [](PanelWorld& panels) { panels.Hire().AddOfficeWorker(); },
         [](PanelWorld& panels) { return game::save::ReadWorkers(panels.world.store, "TicketCounter", 0); }},
        {"upgrade",
         [](PanelWorld& panels) { panels.OpenUpgrades("TicketCounter"); },
         [](PanelWorld& panels) { panels.Row("PlayerCapacity").Upgrade(); },
         [](PanelWorld& panels) {
             return game::save::ReadUpgradeLevel(panels.world.store, "TicketCounter", game::save::kPlayerCapacity);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PanelWorld panels(10'000);
        row.open(panels);
        const int32_t boughtBefore = row.bought(panels);
        // Counted after the panel is open, so commits made while setting up do not enter the
        // difference.
        const uint64_t commitsBefore = panels.world.store.CommitCount();
        row.buy(panels);
        // Saving the wallet and the purchase separately would give 2 here.
        EXPECT_EQ(panels.world.store.CommitCount() - commitsBefore, 1u);
        EXPECT_EQ(row.bought(panels), boughtBefore + 1);
        // The price itself is not fixed by this test, only that something was paid.
        EXPECT_LT(panels.StoredCash(), 10'000);
    }
}

}  // namespace
