// Fuzzes the money-label formatter over every int32.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/screens/UiManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t n = 0;
    std::memcpy(&n, data, size < sizeof n ? size : sizeof n);
    const std::string text = game::UiManager::FormatNumber(n);
    // A short label of digits, an optional sign, a decimal point and a suffix letter.
    if (text.empty() || text.size() > 16) std::abort();
    for (char c : text)
        if (!(c >= '0' && c <= '9') && c != '-' && c != '.' && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z'))
            std::abort();
    return 0;
}
