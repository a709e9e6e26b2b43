#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace engine {

/// Named shader values ("_Color", "_WaterColor", "_Tiling", "_MainTex", ...)
/// set on a material or on one renderer. A renderer's block is applied on top
/// of its material without copying the material, so one shared material can
/// show a different colour on every renderer that uses it.
class PropertyBlock {
public:
    /// What a property holds.
    enum class Kind { Color, Vector, Float, Texture };

    /// Sets a colour; replaces whatever the name held.
    void SetColor(std::string_view name, Color value);
    /// Sets a 4-vector; replaces whatever the name held.
    void SetVector(std::string_view name, glm::vec4 value);
    /// Sets a float; replaces whatever the name held.
    void SetFloat(std::string_view name, float value);
    /// Sets a texture by PNG path (absolute, or relative to the content folder).
    void SetTexture(std::string_view name, std::string path);
    /// Removes one property; unknown names are ignored.
    void Remove(std::string_view name);
    /// Removes every property.
    void Clear() { entries_.clear(); }

    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }
    /// The property names in the order they were first set.
    std::vector<std::string_view> Names() const;

    /// A colour or vector property as (r, g, b, a) / (x, y, z, w); a float as (f, f, f, f).
    std::optional<glm::vec4> GetVector(std::string_view name) const;
    /// A colour or vector property as a colour.
    std::optional<Color> GetColor(std::string_view name) const;
    /// A float property, or the x of a vector or colour.
    std::optional<float> GetFloat(std::string_view name) const;
    /// A texture property's path, or nullptr.
    const std::string* GetTexture(std::string_view name) const;

    /// Parses one authored "name=value" line: a value of one number is a float,
    /// two to four numbers (space or comma separated) a vector, "#RRGGBB" or
    /// "#RRGGBBAA" a colour, a path ending in ".png" a texture. Returns "" or an error.
    std::string ParseAssignment(std::string_view line);

private:
    struct Entry {
        std::string name;
        Kind kind = Kind::Float;
        glm::vec4 value{0.0f};
        std::string texture;
    };
    const Entry* Find(std::string_view name) const;
    Entry& Slot(std::string_view name);

    std::vector<Entry> entries_;
};

}  // namespace engine
