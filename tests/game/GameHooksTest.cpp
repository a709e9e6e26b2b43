/*
 * Checks that the game's suspend hook writes the player's cash to the store and that its report
 * hook gives the visitor counts of the scene's spawner.
 */
#include "game/GameHooks.h"

#include <gtest/gtest.h>

#include "engine/platform/AppHooks.h"
#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;

TEST(GameHooks, SuspendingStoresTheWalletAndTheReportCountsTheSpawnersVisitors) {
    GameWorld world;
    game::PlayerController* player = AddPlayer(world.Scene());
    game::SpawnManager* spawner = AddSpawner(world.Scene(), {0.0f, 0.0f, -5.0f});
    world.Step();
    spawner->SpawnAt({0.0f, 0.0f, -5.0f});
    engine::AppHooks hooks;
    game::RegisterGameHooks(hooks);
    player->cashAmount = 321;  // earned since the last autosave
    hooks.Suspend(world.Scene());
    EXPECT_EQ(world.store.GetInt("TotalCash", 0), 321);
    const engine::ReportFigures figures = hooks.Report(world.Scene());
    // The one visitor spawned by hand was neither served nor destroyed, so it still counts as
    // alive: 1 = 0 + 0 + 1.
    EXPECT_EQ(figures, (engine::ReportFigures{
                           {"visitorsSpawned", 1}, {"visitorsServed", 0}, {"visitorsDestroyed", 0}, {"visitorsAlive", 1}}));
}

}  // namespace
