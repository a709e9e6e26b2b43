// Writes to a save in a loop until killed, for the crash and lock tests.
// Usage: store_writer SAVE [ITERATIONS]
// Each iteration i sets "counter" to i and "step/i" to "value i", then prints
// i on its own line. A printed number is a promise: both writes had returned.
#include "engine/store/KeyValueStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: store_writer SAVE [ITERATIONS]\n");
        return 2;
    }
    // Bounded, so a writer whose test died without killing it still ends.
    const long iterations = argc > 2 ? std::atol(argv[2]) : 1'000'000;
    engine::StoreOpenResult opened = engine::KeyValueStore::Open(argv[1]);
    for (const std::string& message : opened.messages) std::fprintf(stderr, "store_writer: %s\n", message.c_str());
    if (opened.status != engine::StoreStatus::Opened) return 1;
    engine::KeyValueStore& store = *opened.store;
    for (long i = 1; i <= iterations; ++i) {
        const auto value = static_cast<int32_t>(i);
        store.SetInt("counter", value);
        store.SetString("step/" + std::to_string(i), "value " + std::to_string(i));
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
    return 0;
}
