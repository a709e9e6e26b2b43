#include "app/Registry.h"

#include "app/DemoComponents.h"
#include "engine/EngineComponents.h"
#include "game/GameComponents.h"
#ifdef LAYOVER_BENCH_SCENES
#include "bench/crowd/BenchComponents.h"
#endif

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    RegisterDemoComponents(registry);
    RegisterGameComponents(registry);
#ifdef LAYOVER_BENCH_SCENES
    RegisterBenchComponents(registry);
#endif
}
