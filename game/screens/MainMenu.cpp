/*
 * Requests the game scene on start; without a scene manager nothing happens.
 */
#include "game/screens/MainMenu.h"

#include "engine/core/Scene.h"
#include "engine/platform/SceneManager.h"

namespace game {

void MainMenu::OnStart() {
    if (engine::SceneManager* scenes = GetScene().GetServices().scenes) scenes->RequestLoad(kGameSceneIndex);
}

}  // namespace game
