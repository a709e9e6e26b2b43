#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneObject.h"
#include "engine/EngineComponents.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "game/effects/Sound.h"
#include "game/effects/SoundHapticManager.h"
#include "game/player/PlayerController.h"
#include "game/screens/UiBank.h"
#include "game/screens/UiStaking.h"
#include "game/screens/UiSwap.h"
#include "tests/game/GameWorld.h"

namespace game_test {

/// The player, the effects "Click" and "Cash", and the swap, bank and staking panels
/// of tests/game/fixtures/tokens.json, started (one frame stepped) over the store.
struct TokenPanels {
    explicit TokenPanels(GameWorld& world) : world(world) {
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        Load();
    }
    void Load() {
        engine::SceneLoader loader(registry, "content/prefabs");
        const engine::SceneLoadResult result = loader.LoadFile("tests/game/fixtures/tokens.json", world.Scene());
        ASSERT_TRUE(result.Ok()) << (result.errors.empty() ? "" : result.errors.front());
        player = game::PlayerController::In(world.Scene());
        swap = Find("/Panels/Swap")->GetComponent<game::UiSwap>();
        bank = Find("/Panels/Bank")->GetComponent<game::UiBank>();
        stake = Find("/Panels/Stake")->GetComponent<game::UiStaking>();
        world.Step();
    }
    /// A fresh scene over the same store, as a retry does.
    void Reload() {
        world.Reload();
        Load();
    }
    engine::SceneObject* Find(const std::string& path) { return world.Scene().Find(path); }
    engine::TextInput& Input(const std::string& panel) { return *Find("/Panels/" + panel + "/Input")->GetComponent<engine::TextInput>(); }
    std::string Text(const std::string& path) { return Find("/Panels/" + path)->GetComponent<engine::Label>()->text; }
    /// Types `text` into the panel's field as the screens hand it over: the value, then the event.
    void Type(const std::string& panel, const std::string& text) {
        engine::TextInput& input = Input(panel);
        input.text = text;
        input.onValueChanged.Fire(text);
    }
    /// Silences both effects, so that `Played` sees only what comes next.
    void Hush() {
        for (const char* name : {"Click", "Cash"}) Source(name).Stop();
    }
    bool Played(const char* name) { return Source(name).IsPlaying(); }
    engine::AudioSource& Source(const char* name) {
        return *Find(std::string("/Audio/") + name)->GetComponent<game::Sound>()->source;
    }

    GameWorld& world;
    engine::ComponentRegistry registry;
    game::PlayerController* player = nullptr;
    game::UiSwap* swap = nullptr;
    game::UiBank* bank = nullptr;
    game::UiStaking* stake = nullptr;
};

}  // namespace game_test
