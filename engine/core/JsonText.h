#pragma once

// Engine-internal: includes nlohmann-json. Reading the JSON text of content
// files (scenes, prefabs, animation graphs) the same way everywhere.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// Deepest nesting of arrays and objects a content file may have. The game's
/// own files stay below 20; the limit keeps every reader's recursion short.
inline constexpr size_t kMaxJsonDepth = 100;

/// Parses `text`. On failure returns nothing and sets `error` to
/// "line L, column C: problem": syntax errors, numbers too large for a double,
/// nesting deeper than kMaxJsonDepth. Never throws.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error);

/// A short picture of `value` for messages: scalars as written (long strings
/// cut), lists and objects by their size. Never walks the whole value.
std::string JsonPreview(const nlohmann::json& value);

/// `text` cut to about `maxBytes`, at a UTF-8 boundary, with "..." when cut.
std::string ShortText(std::string_view text, size_t maxBytes = 40);

}  // namespace engine
