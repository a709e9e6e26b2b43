// Fuzzes what text fields do with typed and preset text: mending broken UTF-8,
// cutting to a length, and the stand-ins through which the editor holds emoji.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/Utf8.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool OnlyBasicPlane(std::string_view utf8) {
    for (unsigned char c : utf8)
        if (c >= 0xF0) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string mended = engine::RepairUtf8(input);
    Check(engine::IsValidUtf8(mended));
    Check(engine::RepairUtf8(mended) == mended);
    if (engine::IsValidUtf8(input)) Check(mended == input);

    for (size_t n = 0; n <= mended.size(); n += 1 + n / 8)
        Check(engine::IsValidUtf8(std::string_view(mended).substr(0, engine::Utf8Prefix(mended, n))));

    engine::WideCharStandIns standIns;
    const std::string edited = standIns.Encode(mended);
    Check(engine::IsValidUtf8(edited) && OnlyBasicPlane(edited) && edited.size() <= mended.size());
    Check(standIns.Decode(edited) == mended);
    // Typed, every code point arrives as one 16-bit character, which the editor's filter turns into the edited text.
    std::u32string filtered;
    for (char32_t code : standIns.ForTyping(input)) {
        Check(code <= 0xFFFF);
        filtered += engine::WideCharStandIns::FromCarrier(code);
    }
    std::string typed;
    for (char32_t code : filtered) {
        Check(code < 0xD800 || code > 0xDFFF);
        if (code < 0x80) {
            typed += char(code);
        } else if (code < 0x800) {
            typed += char(0xC0 | (code >> 6)), typed += char(0x80 | (code & 0x3F));
        } else {
            typed += char(0xE0 | (code >> 12)), typed += char(0x80 | ((code >> 6) & 0x3F)), typed += char(0x80 | (code & 0x3F));
        }
    }
    Check(standIns.Decode(typed) == mended);
    // Deleting any one code point of the edited text deletes one whole code point of the real one.
    if (!edited.empty()) {
        size_t at = size_t(data[0]) % edited.size();
        while (at > 0 && (static_cast<unsigned char>(edited[at]) & 0xC0) == 0x80) --at;
        size_t end = at + 1;
        while (end < edited.size() && (static_cast<unsigned char>(edited[end]) & 0xC0) == 0x80) ++end;
        const std::string shorter = standIns.Decode(edited.substr(0, at) + edited.substr(end));
        Check(engine::IsValidUtf8(shorter) && shorter.size() < mended.size());
    }
    return 0;
}
