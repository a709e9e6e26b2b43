// Fuzzes the save's readers: the input is written as the save file, which the
// store opens (or moves aside, or refuses), reads through and writes to.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {

const std::filesystem::path& ScratchFolder() {
    // Made on the first call and reused for the whole run. mkdtemp writes the final name into
    // `pattern` itself, hence the mutable string.
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "layover-fuzz-save-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return std::filesystem::path(made ? made : "/tmp/layover-fuzz-save");
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = ScratchFolder();
    std::error_code code;
    // Removes what the previous input left behind, so that a result depends on the current bytes
    // alone.
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) std::filesystem::remove(entry, code);
    const std::string save = (folder / "save.db").string();
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the store opens the file.
    std::ofstream(save, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    engine::ScopedLogCapture quiet;
    engine::StoreOpenResult opened = engine::KeyValueStore::Open(save);
    // Refusing the input is an accepted outcome.
    if (!opened.store) return 0;
    engine::KeyValueStore& store = *opened.store;
    // The values are ignored; reading each key both ways must merely survive whatever is stored.
    for (const engine::KeyValueStore::Entry& entry : store.Entries()) {
        store.GetInt(entry.key, 0);
        store.GetString(entry.key, "");
    }
    store.GetInt("TotalCash", 0);
    store.Batch([&] {
        store.SetInt("TotalCash", 7);
        store.SetString("SoundState", "On");
    });
    // The fallback differs from 7, so a lost write cannot pass unnoticed.
    if (store.GetInt("TotalCash", 0) != 7) std::abort();
    if (!store.IsVolatile() && !store.CheckIntegrity()) std::abort();
    return 0;
}
