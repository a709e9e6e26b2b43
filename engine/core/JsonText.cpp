/*
 * Turns JSON text into a document, or into one message with a line and column, and shortens values
 * and strings for messages. ParseJsonText runs the library's event parser over LimitedDomBuilder,
 * which passes each event on to the library's document builder while counting open lists and
 * objects. A callback returning false ends the parse, leaving either the too-deep flag or an error
 * with its byte offset. Only after such a failure is the text walked again to work out the line
 * and column.
 */
#include "engine/core/JsonText.h"

#include <cstdint>

namespace engine {
namespace {

using Json = nlohmann::json;

std::string LineColumn(std::string_view text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." -> the tail.
std::string ShortMessage(const nlohmann::detail::exception& e) {
    std::string_view what = e.what();
    if (const size_t close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
    if (const size_t at = what.find("parse error"); at == 0) {
        const size_t colon = what.find(": ");
        if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    if (e.id == 406) return "number out of range: " + std::string(what);
    return "syntax error: " + std::string(what);
}

// Builds the document like the library's own parser, but refuses deep nesting
// and keeps the place of the first problem instead of throwing.
class LimitedDomBuilder {
public:
    explicit LimitedDomBuilder(Json& result) : dom_(result, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(size_t n) { return Deeper() && dom_.start_object(n); }
    bool key(std::string& k) { return dom_.key(k); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(size_t n) { return Deeper() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        // A number too large is shown where it starts; a syntax error where reading stopped.
        const size_t back = e.id == 406 ? token.size() : 1;
        // The position counts bytes already read, so one less is the last byte read. For "[1e999]"
        // the number ends at position 6 and its token has 5 bytes, giving byte 1. The comparison
        // keeps the unsigned subtraction from wrapping.
        errorByte_ = position >= back ? position - back : 0;
        error_ = ShortMessage(e);
        return false;
    }

    bool TooDeep() const { return tooDeep_; }
    const std::string& Error() const { return error_; }
    size_t ErrorByte() const { return errorByte_; }

private:
    bool Deeper() {
        // Level 100 passes and level 101 stops the parse. That stop does not go through
        // parse_error, so the flag is the only trace of it.
        if (++depth_ <= kMaxJsonDepth) return true;
        tooDeep_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    size_t depth_ = 0;
    bool tooDeep_ = false;
    std::string error_;
    size_t errorByte_ = 0;
};

// Where the nesting passes the limit: the first bracket at depth kMaxJsonDepth + 1, strings skipped.
size_t DeepestOpening(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return 0;
}

}  // namespace

std::optional<Json> ParseJsonText(std::string_view text, std::string& error) {
    Json result;
    LimitedDomBuilder builder(result);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
    if (ok) return result;
    if (builder.TooDeep()) {
        error = LineColumn(text, DeepestOpening(text)) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                " levels of lists and objects";
    } else {
        error = LineColumn(text, builder.ErrorByte()) + ": " + builder.Error();
    }
    return std::nullopt;
}

std::string ShortText(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // Leaves room for the dots, then steps back over UTF-8 continuation bytes. With a limit of 40
    // the cut starts at 37, and moves to 36 if byte 37 is the second byte of a character.
    size_t cut = maxBytes > 3 ? maxBytes - 3 : 0;
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string JsonPreview(const Json& value) {
    if (value.is_array()) return value.empty() ? "[]" : "[... " + std::to_string(value.size()) + " items]";
    if (value.is_object()) return value.empty() ? "{}" : "{... " + std::to_string(value.size()) + " keys}";
    if (value.is_string()) {
        // 38 bytes plus the two quotes keep the preview within 40.
        std::string text = ShortText(value.get_ref<const std::string&>(), 38);
        for (char& c : text)
            if (static_cast<uint8_t>(c) < 0x20) c = ' ';  // one message, one line
        return "\"" + text + "\"";
    }
    return value.dump();  // a number, true, false or null: short
}

}  // namespace engine
