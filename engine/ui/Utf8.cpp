#include "engine/ui/Utf8.h"

#include <cstdint>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kPrivateFirst = 0xE000;
constexpr char32_t kPrivateLast = 0xF8FF;
constexpr char32_t kCarrierFirst = 0xD800;  // surrogates: never text of their own

// The code point starting at `text[i]` and its length, or length 0 when the bytes there are not well-formed.
struct Decoded {
    char32_t code = 0;
    size_t length = 0;
};

Decoded DecodeAt(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    // From here on a length of 0 means failure, so even a NUL byte has to report length 1.
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    char32_t code = 0, least = 0;
    // Leads 0xC0 and 0xC1 are left out because they could begin just overlong forms of ASCII. A
    // valid pair such as C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size()) return {};
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {};
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // `least` catches overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 a three-byte form
    // must reach.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}

void Append(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Calls `f` with each code point of `text`, U+FFFD for each byte that is not well-formed.
template <class F>
void ForEachCodePoint(std::string_view text, F&& f) {
    for (size_t i = 0; i < text.size();) {
        const Decoded d = DecodeAt(text, i);
        f(d.length ? d.code : kReplacement);
        // After a bad byte the walk moves on by one, so a good character right behind it survives:
        // E2 82 41 yields U+FFFD twice, then 'A'.
        i += d.length ? d.length : 1;
    }
}

bool NeedsStandIn(char32_t code) { return code > 0xFFFF || (code >= kPrivateFirst && code <= kPrivateLast); }

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Decoded d = DecodeAt(text, i);
        if (!d.length) return false;
        i += d.length;
    }
    return true;
}

std::string RepairUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    ForEachCodePoint(text, [&](char32_t code) { Append(out, code); });
    return out;
}

size_t Utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // text[n] is the first byte cut off; while it is a continuation byte the cut lies inside a
    // character. For 61 C3 A9 and maxBytes 2, n goes from 2 to 1 and the whole two-byte character
    // is dropped.
    size_t n = maxBytes;
    while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

char32_t WideCharStandIns::IndexOf(char32_t code) {
    auto it = standIn_.find(code);
    if (it != standIn_.end()) return it->second;
    // A full table still finds the code points it already holds; a new one gets kCapacity, which
    // is no valid index and which callers must test for.
    if (real_.size() >= kCapacity) return kCapacity;
    const auto index = static_cast<char32_t>(real_.size());
    standIn_.emplace(code, index);
    real_.push_back(code);
    return index;
}

std::string WideCharStandIns::Encode(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    ForEachCodePoint(utf8, [&](char32_t code) {
        if (!NeedsStandIn(code)) return Append(out, code);
        const char32_t index = IndexOf(code);
        Append(out, index < kCapacity ? kPrivateFirst + index : kReplacement);
    });
    return out;
}

std::u32string WideCharStandIns::ForTyping(std::string_view utf8) {
    std::u32string out;
    ForEachCodePoint(utf8, [&](char32_t code) {
        if (!NeedsStandIn(code)) return out.push_back(code);
        const char32_t index = IndexOf(code);
        // The 0x800 indices fill the surrogate range U+D800..U+DFFF exactly.
        out.push_back(index < kCapacity ? kCarrierFirst + index : kReplacement);
    });
    return out;
}

char32_t WideCharStandIns::FromCarrier(char32_t code) {
    return code >= kCarrierFirst && code < kCarrierFirst + kCapacity ? kPrivateFirst + (code - kCarrierFirst) : code;
}

std::string WideCharStandIns::Decode(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size() + 8);
    ForEachCodePoint(utf8, [&](char32_t code) {
        // Indices not yet handed out are passed through, which also keeps the lookup in real_
        // within bounds.
        const bool standIn = code >= kPrivateFirst && code < kPrivateFirst + real_.size();
        Append(out, standIn ? real_[code - kPrivateFirst] : code);
    });
    return out;
}

}  // namespace engine
