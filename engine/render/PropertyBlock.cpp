/*
 * Keeps a list of named entries, each holding four floats or a texture path, and turns text such
 * as "_Tiling=4 4" into them. The setters go through Slot, which reuses the entry of that name, so
 * names stay unique and a new value replaces the old even if its kind differs. The typed getters
 * search linearly and return nothing when the name is absent or its kind does not fit.
 * ParseAssignment picks the kind from the form of the value and returns an error message, or an
 * empty string on success.
 */
#include "engine/render/PropertyBlock.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace engine {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Up to four numbers separated by spaces or commas; nothing else allowed.
std::optional<std::vector<float>> ParseNumbers(std::string_view text) {
    std::vector<float> numbers;
    // strtof needs a terminating null, which a string_view does not promise, hence the copy.
    std::string buffer(text);
    const char* p = buffer.c_str();
    while (*p) {
        while (*p == ' ' || *p == ',' || *p == '\t') ++p;
        if (!*p) break;
        char* end = nullptr;
        const float value = std::strtof(p, &end);
        // No progress means the text is not a number, and a fifth number is refused too. A path
        // such as "4.png" reads 4 and then fails at "png", so ParseAssignment can still try it as
        // a texture.
        if (end == p || numbers.size() == 4) return std::nullopt;
        numbers.push_back(value);
        p = end;
    }
    if (numbers.empty()) return std::nullopt;
    return numbers;
}

std::optional<Color> ParseHexColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    // Alpha stays 1 when only six digits are given.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        const char* first = text.data() + 1 + i * 2;
        auto [end, ec] = std::from_chars(first, first + 2, value, 16);
        // from_chars stops at the first non-hex character, so "3G" would pass as 3 without the
        // check on end. A full pair such as "3A" is 58, giving about 0.227.
        if (ec != std::errc() || end != first + 2) return std::nullopt;
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// "\"text\"" built by appending: GCC 12 warns falsely about `"..." + std::string`.
std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return out;
}

bool EndsWithPng(std::string_view text) {
    // At least one character must precede the extension, so ".png" alone is refused.
    if (text.size() < 5) return false;
    std::string tail(text.substr(text.size() - 4));
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

}  // namespace

const PropertyBlock::Entry* PropertyBlock::Find(std::string_view name) const {
    for (const Entry& entry : entries_)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The reference holds only until entries_ next changes. A new entry starts as a zero Float, and
// each setter then overwrites kind, value and texture so nothing of an earlier kind remains.
PropertyBlock::Entry& PropertyBlock::Slot(std::string_view name) {
    for (Entry& entry : entries_)
        if (entry.name == name) return entry;
    entries_.push_back(Entry{std::string(name), Kind::Float, glm::vec4(0.0f), {}});
    return entries_.back();
}

void PropertyBlock::SetColor(std::string_view name, Color value) {
    Entry& entry = Slot(name);
    entry.kind = Kind::Color;
    entry.value = {value.r, value.g, value.b, value.a};
    entry.texture.clear();
}

void PropertyBlock::SetVector(std::string_view name, glm::vec4 value) {
    Entry& entry = Slot(name);
    entry.kind = Kind::Vector;
    entry.value = value;
    entry.texture.clear();
}

void PropertyBlock::SetFloat(std::string_view name, float value) {
    Entry& entry = Slot(name);
    entry.kind = Kind::Float;
    // All four components get the number, so GetVector works on a float as well as GetFloat, which
    // reads x.
    entry.value = glm::vec4(value);
    entry.texture.clear();
}

// The views point into the entries, so use them before the block is changed.
std::vector<std::string_view> PropertyBlock::Names() const {
    std::vector<std::string_view> names;
    names.reserve(entries_.size());
    for (const Entry& e : entries_) names.push_back(e.name);
    return names;
}

void PropertyBlock::SetTexture(std::string_view name, std::string path) {
    Entry& entry = Slot(name);
    entry.kind = Kind::Texture;
    entry.value = glm::vec4(0.0f);
    entry.texture = std::move(path);
}

void PropertyBlock::Remove(std::string_view name) {
    std::erase_if(entries_, [name](const Entry& entry) { return entry.name == name; });
}

std::optional<glm::vec4> PropertyBlock::GetVector(std::string_view name) const {
    const Entry* entry = Find(name);
    if (!entry || entry->kind == Kind::Texture) return std::nullopt;
    return entry->value;
}

std::optional<Color> PropertyBlock::GetColor(std::string_view name) const {
    const Entry* entry = Find(name);
    // Stricter than GetVector: a single float is not accepted as a colour here.
    if (!entry || (entry->kind != Kind::Color && entry->kind != Kind::Vector)) return std::nullopt;
    return Color{entry->value.x, entry->value.y, entry->value.z, entry->value.w};
}

std::optional<float> PropertyBlock::GetFloat(std::string_view name) const {
    const Entry* entry = Find(name);
    if (!entry || entry->kind == Kind::Texture) return std::nullopt;
    return entry->value.x;
}

const std::string* PropertyBlock::GetTexture(std::string_view name) const {
    const Entry* entry = Find(name);
    return entry && entry->kind == Kind::Texture ? &entry->texture : nullptr;
}

std::string PropertyBlock::ParseAssignment(std::string_view line) {
    // Splits at the first '=', so any later one belongs to the value.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return "expected name=value, got " + Quoted(line);
    const std::string_view name = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (name.empty() || value.empty()) return "empty name or value in " + Quoted(line);
    if (value.front() == '#') {
        const auto color = ParseHexColor(value);
        if (!color) return Quoted(value) + " is not a #RRGGBB or #RRGGBBAA colour";
        SetColor(name, *color);
    } else if (const auto numbers = ParseNumbers(value)) {
        if (numbers->size() == 1) {
            SetFloat(name, numbers->front());
        } else {
            // Components not given stay zero: "4 4" becomes (4, 4, 0, 0), while "1 0 0" used as a
            // colour has alpha 0.
            glm::vec4 v(0.0f);
            for (size_t i = 0; i < numbers->size(); ++i) v[static_cast<int>(i)] = (*numbers)[i];
            SetVector(name, v);
        }
    } else if (EndsWithPng(value)) {
        SetTexture(name, std::string(value));
    } else {
        // A failed line returns before any setter runs, so an existing entry of that name keeps
        // its value.
        return Quoted(value) + " is neither 1 to 4 numbers, a #colour nor a .png path";
    }
    return {};
}

}  // namespace engine
