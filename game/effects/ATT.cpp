/*
 * Looks the gate up in the scene manager's kept scene, or in the given scene without a manager; a
 * missing gate counts as not determined.
 */
#include "game/effects/ATT.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/SceneManager.h"

namespace game {

bool ATT::Determined(const engine::Scene& scene) {
    engine::SceneManager* scenes = scene.GetServices().scenes;
    const ATT* gate = scenes ? In(scenes->Kept()) : In(scene);
    return gate && gate->isDetermined;
}

void ATT::OnDestroy() { GetScene().Withdraw(this); }

void ATT::OnStart() {
    isDetermined = true;
    engine::SceneObject& root = Object();
    engine::SceneManager* scenes = GetScene().GetServices().scenes;
    // Comes before Publish, so the gate is published in the kept scene that Determined searches.
    if (scenes && !root.Parent()) scenes->KeepAlive(root);
    GetScene().Publish(this);
}

}  // namespace game
