#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// True when `text` is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);
/// `text` with every byte that is not part of a well-formed sequence replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);
/// The length of the longest prefix of `text` of at most `maxBytes` bytes that
/// ends on a code point boundary. `text` must be well-formed.
size_t Utf8Prefix(std::string_view text, size_t maxBytes);

/// Stand-ins from the Basic plane for code points a 16-bit text editor cannot
/// hold (emoji and everything else past U+FFFF), so that such an editor keeps
/// and deletes them whole. In the editor's text a stand-in is a private-use code
/// point; real private-use code points get stand-ins too, so every private-use
/// code point of an encoded text is one. Typed, a stand-in travels as a lone
/// surrogate (an editor drops typed private-use code points) and is turned into
/// its private-use form by the editor's character filter. A table lives as long
/// as the texts encoded with it.
class WideCharStandIns {
public:
    /// Distinct code points a table can stand in for; past it, U+FFFD stands in.
    static constexpr size_t kCapacity = 0x800;

    /// `utf8` (well-formed) with every code point past U+FFFF or in U+E000..U+F8FF
    /// replaced by its private-use stand-in: the text to put into the editor.
    std::string Encode(std::string_view utf8);
    /// The code points of typed `utf8` as the editor is to receive them: those
    /// needing a stand-in as its surrogate carrier, the rest as they are.
    std::u32string ForTyping(std::string_view utf8);
    /// The private-use stand-in a typed surrogate carrier becomes; other code points unchanged.
    static char32_t FromCarrier(char32_t code);
    /// The text `Encode` was given, from what it returned (or an edit of it).
    std::string Decode(std::string_view utf8) const;

private:
    char32_t IndexOf(char32_t code);  // kCapacity when full

    std::vector<char32_t> real_;            // by stand-in index
    std::map<char32_t, char32_t> standIn_;  // real code point -> index
};

}  // namespace engine
