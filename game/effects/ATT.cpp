#include "game/effects/ATT.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/SceneManager.h"

namespace game {

void ATT::OnCreate() { instance = this; }

void ATT::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ATT::OnStart() {
    isDetermined = true;
    engine::SceneObject& root = Object();
    engine::SceneManager* scenes = GetScene().GetServices().scenes;
    if (scenes && !root.Parent()) scenes->KeepAlive(root);
}

}  // namespace game
