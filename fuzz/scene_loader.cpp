// Fuzzes the scene loader with whole scene files; prefabs come from content/.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LoadAndStep({reinterpret_cast<const char*>(data), size}, LAYOVER_CONTENT_DIR "/prefabs");
    return 0;
}
