#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the components of the benchmark scenes (bench/crowd_scene.py):
/// CrowdBench and CrowdWalker. Linked into builds made with LAYOVER_BENCH only.
void RegisterBenchComponents(engine::ComponentRegistry& registry);
