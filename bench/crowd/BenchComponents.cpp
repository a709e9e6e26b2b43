/*
 * Makes the crowd scene's component types known to a registry, so scenes can use them.
 */
#include "bench/crowd/BenchComponents.h"

#include "bench/crowd/CrowdBench.h"
#include "bench/crowd/CrowdWalker.h"
#include "engine/core/ComponentRegistry.h"

void RegisterBenchComponents(engine::ComponentRegistry& registry) {
    registry.Register<CrowdBench>();
    registry.Register<CrowdWalker>();
}
