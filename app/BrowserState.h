#pragma once

#include <cstdint>

namespace engine {
class KeyValueStore;
class SceneManager;
}  // namespace engine

/// Shows the page what the game is doing, for the page's own tests and for
/// anyone with the browser's console open: `Module.layoverState` holds the
/// scene, whether play has started, the player's position and wallet, and the
/// save's keys. Refreshed a few times a second; nothing outside a browser.
class BrowserState {
public:
    void AfterFrame(const engine::SceneManager& scenes, const engine::KeyValueStore& store);

private:
    uint64_t frames_ = 0;
};
