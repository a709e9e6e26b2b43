#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Devices.h"
#include "engine/ui/VideoAds.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "game/areas/Block.h"
#include "game/player/PlayerController.h"
#include "game/screens/UiUpgrade.h"
#include "game/screens/UiWorker.h"
#include "tests/game/GameWorld.h"

namespace game_test {

/// tests/game/fixtures/panels.json in a world, with the desktop video service
/// attached and ticked on the same frames: a hire panel and two upgrade rows
/// over three areas (0 of 5, 0 of 2 and 2 of 2 staff), a player and an ad manager.
struct PanelWorld {
    explicit PanelWorld(int32_t cash = 0) {
        engine::RegisterScreenComponents(registry);
        RegisterGameComponents(registry);
        world.store.SetInt("TotalCash", cash);
        const engine::SceneLoadResult result =
            engine::SceneLoader(registry, "content/prefabs").LoadFile("tests/game/fixtures/panels.json", world.Scene());
        EXPECT_TRUE(result.Ok()) << (result.errors.empty() ? "" : result.errors.front());
        world.Scene().GetSystem<engine::Devices>().ads = &ads;
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ads.Tick(static_cast<float>(kFrame));
            world.Step();
        }
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

    game::Block& Area(const std::string& name) { return *world.Scene().Find("/" + name)->GetComponent<game::Block>(); }
    game::UiWorker& Hire() { return *world.Scene().Find("/Hud/Hire")->GetComponent<game::UiWorker>(); }
    game::UiUpgrade& Row(const std::string& key) {
        return *world.Scene().Find("/Hud/Upgrades/Card/" + key)->GetComponent<game::UiUpgrade>();
    }
    engine::SceneObject& Upgrades() { return *world.Scene().Find("/Hud/Upgrades"); }
    game::PlayerController& Player() { return *game::PlayerController::In(world.Scene()); }
    int32_t StoredCash() const { return world.store.GetInt("TotalCash", 0); }
    /// Opens the hire panel for `area`, as its hire pad does, then the upgrade rows from it.
    void OpenUpgrades(const std::string& area) {
        Hire().block = &Area(area);
        Hire().Show();
        Step();
        Hire().OpenUpgrades();
        Step();
    }

    GameWorld world;
    engine::ComponentRegistry registry;
    engine::VideoAds ads;
};

}  // namespace game_test
