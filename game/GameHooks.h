#pragma once

namespace engine {
struct AppHooks;
}

namespace game {

/// Registers the game's hooks into the app's run: the wallet is stored on suspend,
/// and the spawner's visitor counts join a run's report.
void RegisterGameHooks(engine::AppHooks& hooks);

}  // namespace game
