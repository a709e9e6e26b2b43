/*
 * Gathers component and hook registration behind two calls; the bench components join last, and
 * only when LAYOVER_BENCH_SCENES is defined.
 */
#include "app/Registry.h"

#include "engine/EngineComponents.h"
#include "game/GameComponents.h"
#include "game/GameHooks.h"
#ifdef LAYOVER_BENCH_SCENES
#include "bench/crowd/BenchComponents.h"
#endif

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
#ifdef LAYOVER_BENCH_SCENES
    RegisterBenchComponents(registry);
#endif
}

void RegisterAllHooks(engine::AppHooks& hooks) { game::RegisterGameHooks(hooks); }
