#pragma once

// What the scene-file fuzz targets share: the component registry and the
// services a loaded scene's components reach for, over a store in memory.

#include <string>
#include <string_view>

#include "app/Registry.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/UtcClock.h"
#include "engine/store/KeyValueStore.h"

namespace fuzz {

/// Loads `text` as a scene file and, when it loads, runs one frame of it.
inline void LoadAndStep(std::string_view text, const std::string& prefabDir) {
    static const engine::ComponentRegistry registry = [] {
        engine::ComponentRegistry r;
        RegisterAllComponents(r);
        return r;
    }();
    engine::ScopedLogCapture quiet;
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::Random random(1);
    engine::UtcClock clock([] { return int64_t(1'700'000'000); });
    engine::Scene scene("fuzz", engine::Services{&store, &random, &clock, nullptr, LAYOVER_CONTENT_DIR, nullptr});
    const engine::SceneLoader loader(registry, prefabDir);
    if (loader.LoadText(text, "fuzz.json", scene).Ok()) scene.Step(1.0 / 60.0);
}

}  // namespace fuzz
