// Fuzzes the loader's reading of prefab files: the input is the prefab a
// one-object scene instantiates, written to a scratch folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzScene.h"

namespace {

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "layover-fuzz-prefab-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = ScratchFolder();
    std::ofstream(folder + "/Fuzzed.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    fuzz::LoadAndStep(R"({"objects": [{"prefab": "Fuzzed", "position": [1, 0, 2]}]})", folder);
    return 0;
}
