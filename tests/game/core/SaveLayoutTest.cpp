#include <set>

#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/core/SaveKeys.h"
#include "game/screens/UiManager.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/HudBuilders.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;

// Plays a small slice (a wallet, an area with a lock paid open on its pad, an
// upgrade, a hire, the first tap and the rating prompt) and checks that every
// key in the store is one of the layout, with the layout's type.
TEST(SaveLayout, AfterPlayTheStoreHoldsOnlyLayoutKeysOfTheirTypes) {
    GameWorld world;
    engine::Scene& scene = world.Scene();
    world.store.SetInt("TotalCash", 500);
    AddHud(scene);
    game::Block* area = AddArea(scene, "TicketCounter");
    area->maxWorkers = 3;
    engine::SceneObject* lockObject = scene.CreateObject("Desk", &area->Object());
    auto* lock = lockObject->AddComponent<game::ObjectLock>();
    lock->unlockPrice = 120;
    lock->holderObj = scene.CreateObject("Holder", lockObject);
    AddVolume(scene, "ObjectTrigger", "Trigger", {0.0f, 0.0f, 0.0f}, lockObject);
    AddPlayer(scene);

    world.Step();
    game::UiManager::In(scene)->TapToStart();
    area->IncreaseUpgradeLevel(game::save::kPlayerCapacity);
    area->AddOfficeWorker();
    world.StepSeconds(12.0);

    ASSERT_FALSE(lock->holderObj->ActiveSelf());  // paid open
    const std::vector<std::string> areas = {"TicketCounter"};
    const std::vector<std::string> stations = {lock->dataKey};
    std::set<std::string> keys;
    for (const engine::KeyValueStore::Entry& entry : world.store.Entries()) {
        SCOPED_TRACE(entry.key);
        EXPECT_EQ(game::save::LayoutKindOf(entry.key, areas, stations), entry.kind);
        keys.insert(entry.key);
    }
    const std::set<std::string> written = {"TotalCash",
                                           "TicketCounter Desk",
                                           "TicketCounter Desk_remainPrice",
                                           "TicketCounter_PlayerCapacity",
                                           "TicketCounter_workers",
                                           "StartUTC",
                                           "rate",
                                           "LastSeenUTC",
                                           "StaffCashRate"};
    EXPECT_EQ(keys, written);
}

}  // namespace
