#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneObject.h"
#include "engine/EngineComponents.h"
#include "game/GameComponents.h"
#include "game/mining/Manufacture.h"
#include "game/mining/ServerRack.h"
#include "tests/game/GameWorld.h"

namespace game_test {

/// The server room of tests/game/fixtures/mining.json (a machine "Room/Machine" at
/// the origin and a five-slot rack "Room/Rack1" at x 10, from the game's prefabs)
/// loaded into a world's scene over what the store holds now.
struct MiningRoom {
    explicit MiningRoom(GameWorld& world) : world(world) {
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        Load();
    }
    /// A fresh scene over the same store, as a retry does.
    void Reload() {
        world.Reload();
        Load();
    }
    void Load() {
        engine::SceneLoader loader(registry, "content/prefabs");
        const engine::SceneLoadResult result = loader.LoadFile("tests/game/fixtures/mining.json", world.Scene());
        ASSERT_TRUE(result.Ok()) << (result.errors.empty() ? "" : result.errors.front());
        machine = world.Scene().Find("/Room/Machine")->GetComponent<game::Manufacture>();
        rack = world.Scene().Find("/Room/Rack1")->GetComponent<game::ServerRack>();
    }
    engine::SceneObject& Slot(int i) { return *rack->server->Child(static_cast<size_t>(i)); }

    GameWorld& world;
    engine::ComponentRegistry registry;
    game::Manufacture* machine = nullptr;
    game::ServerRack* rack = nullptr;
};

/// Stores the machine and the rack of the fixture as unlocked, the rack with `running` servers.
inline void StoreRoomOpen(GameWorld& world, int running = 0) {
    world.store.SetInt("Room Machine", 1);
    world.store.SetInt("Room Rack1", 1);
    world.store.SetInt("Room Rack1_activedCount", running);
}

}  // namespace game_test
