/*
 * Publishes a JSON snapshot of the running game on the page's Module object in Emscripten builds;
 * elsewhere AfterFrame does nothing. AfterFrame counts its calls and on one in ten has Describe
 * gather the state, which then crosses to JavaScript as text.
 */
#include "app/BrowserState.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/player/PlayerController.h"
#include "game/screens/UiManager.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

constexpr uint64_t kFramesPerRefresh = 10;

nlohmann::json Describe(const engine::SceneManager& scenes, const engine::KeyValueStore& store) {
    nlohmann::json state;
    state["scene"] = scenes.ActivePath();
    state["storeWrites"] = store.WriteCount();
    nlohmann::json entries = nlohmann::json::object();
    for (const engine::KeyValueStore::Entry& entry : store.Entries()) entries[entry.key] = entry.value;
    state["save"] = std::move(entries);
    const engine::Scene* scene = scenes.Active();
    // The keys set so far are present in every snapshot; those below appear only when their scene,
    // UI manager or player exists, so a reader must expect them to be missing.
    if (!scene) return state;
    state["gameSeconds"] = scene->Time().time;
    if (const game::UiManager* ui = game::UiManager::In(*scene)) state["started"] = ui->tapToStart;
    if (const game::PlayerController* player = game::PlayerController::In(*scene)) {
        const glm::vec3 at = player->Object().Position();
        state["player"] = {{"x", at.x}, {"y", at.y}, {"z", at.z}};
        state["cash"] = player->cashAmount;
    }
    return state;
}

}  // namespace
#endif

void BrowserState::AfterFrame(const engine::SceneManager& scenes, const engine::KeyValueStore& store) {
#ifdef __EMSCRIPTEN__
    // The counter is tested before it grows, so calls 1, 11 and 21 refresh and the very first
    // frame is published.
    if (frames_++ % kFramesPerRefresh != 0) return;
    const std::string text = Describe(scenes, store).dump();
    EM_ASM(
        {
            Module.layoverState = JSON.parse(UTF8ToString($0));
            if (!Module.layoverFirstFrameMs) Module.layoverFirstFrameMs = performance.now();
        },
        text.c_str());
#else
    (void)scenes;
    (void)store;
#endif
}
