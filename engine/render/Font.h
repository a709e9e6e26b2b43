#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>

namespace engine {

/// One glyph of laid-out text: a rectangle in em units (1 = the font size;
/// +x right, +y up) and where its picture is in the atlas (0..1, +v down).
struct GlyphQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

/// A TrueType font rendered once into a signed-distance atlas, so labels stay
/// sharp at any size and get an outline for free. The atlas holds printable
/// ASCII plus a few symbols prices use (EUR, GBP, bullet); other characters are skipped.
class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Reads a .ttf and builds the atlas. With a `cacheDir` the baked atlas is
    /// kept there (keyed by the font's contents and the bake's size) and read
    /// back on the next load instead of baking again; a cache that cannot be
    /// read or written is passed over. False, with a message naming the file,
    /// when the font itself cannot be read.
    bool Load(const std::string& ttfPath, std::string& error, const std::string& cacheDir = {});
    bool Loaded() const;
    /// True when the last Load took the atlas from the cache.
    bool FromCache() const;

    /// Lays out UTF-8 text centred on the origin: each line centred across,
    /// the block's capital letters centred up and down. Appends to `out`;
    /// returns the block's size in em.
    glm::vec2 Layout(std::string_view utf8, std::vector<GlyphQuad>& out) const;

    /// The atlas: one byte per texel, 128 on a glyph's outline, higher inside.
    const std::vector<uint8_t>& AtlasPixels() const;
    glm::ivec2 AtlasSize() const;
    /// Em per unit of atlas value (value in 0..1): how far outside the outline a
    /// texel is, `(128/255 - value) * EmPerUnit()`.
    float EmPerUnit() const;

    /// A path to the bold sans font Debian ships in fonts-dejavu-core.
    static std::string DefaultPath();
    /// Where baked atlases are kept: $XDG_CACHE_HOME/layover, else ~/.cache/layover; "" without either.
    static std::string DefaultCacheDir();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
