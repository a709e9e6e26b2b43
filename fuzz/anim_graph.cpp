// Fuzzes the animation graph reader: a graph loads, or every problem is listed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/anim/AnimGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::AnimGraphLoad load = engine::ParseAnimGraph({reinterpret_cast<const char*>(data), size}, "fuzz.json");
    // A graph comes with no errors, and no graph without them.
    if (load.graph.get() != nullptr && !load.errors.empty()) std::abort();
    if (load.graph.get() == nullptr && load.errors.empty()) std::abort();
    if (load.graph && load.graph->layers.empty()) std::abort();
    return 0;
}
