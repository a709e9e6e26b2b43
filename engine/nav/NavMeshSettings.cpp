/*
 * Passes a scene's own tile size to its navigation world on enabling.
 */
#include "engine/nav/NavMeshSettings.h"

#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"

namespace engine {

void NavMeshSettings::RegisterFields(Fields<NavMeshSettings>& f) { f.Add("tileSize", &NavMeshSettings::tileSize); }

void NavMeshSettings::OnEnable() {
    NavWorld& world = GetScene().GetSystem<NavWorld>();
    // Starts from the current settings, so every field but tileSize keeps its value.
    NavSettings settings = world.Settings();
    settings.tileSize = tileSize;
    world.SetSettings(settings);
}

}  // namespace engine
