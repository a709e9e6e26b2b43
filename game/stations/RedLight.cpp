/*
 * Polls the spawner every frame and shows the icon and count of the area it names as most urgent.
 */
#include "game/stations/RedLight.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/stations/SpawnManager.h"

namespace game {

void RedLight::RegisterFields(engine::Fields<RedLight>& f) {
    f.Required("root", &RedLight::root);
    f.Required("thumbList", &RedLight::thumbList);
    f.Required("text", &RedLight::text);
}

void RedLight::OnStart() { spawner_ = SpawnManager::In(GetScene()); }

void RedLight::OnFrame() {
    SpawnManager* spawner = spawner_.Get();
    if (!spawner) return;
    const std::string urgent = spawner->GetBlockIndicator();
    // An empty name means nothing is urgent. The root is hidden and the icons and count keep their
    // old values until an area is named again.
    root->SetActive(!urgent.empty());
    if (urgent.empty()) return;
    for (const engine::Ref<engine::SceneObject>& icon : thumbList)
        icon->SetActive(icon->Name() == urgent);
    text->text = std::to_string(spawner->GetIndicatorValueByBlockName(urgent));
}

}  // namespace game
