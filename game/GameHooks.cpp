/*
 * Appends two callbacks to the app's hook lists: one has the scene's player save, the other copies
 * the spawner's counters into the report figures. Both look their component up when they run, so
 * registering needs no scene.
 */
#include "game/GameHooks.h"

#include "engine/core/Scene.h"
#include "engine/platform/AppHooks.h"
#include "game/player/PlayerController.h"
#include "game/stations/SpawnManager.h"

namespace game {

void RegisterGameHooks(engine::AppHooks& hooks) {
    // The wallet's last second of earnings is not left to the autosave.
    hooks.suspend.emplace_back([](engine::Scene& scene) {
        if (PlayerController* player = PlayerController::In(scene)) player->SaveNow();
    });
    hooks.report.emplace_back([](const engine::Scene& scene, engine::ReportFigures& figures) {
        const SpawnManager* spawner = SpawnManager::In(scene);
        // A scene without a spawner adds none of the four figures, rather than reporting zeros.
        if (!spawner) return;
        figures.emplace_back("visitorsSpawned", spawner->SpawnedCount());
        figures.emplace_back("visitorsServed", spawner->ServedCount());
        figures.emplace_back("visitorsDestroyed", spawner->DestroyedCount());
        figures.emplace_back("visitorsAlive", spawner->AliveCount());
    });
}

}  // namespace game
