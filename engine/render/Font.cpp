/*
 * Turns a TrueType file into a signed-distance atlas with glyph metrics, and lays out text as
 * quads centred on the origin. Load fills a fresh Impl either from a cache file, keyed by the
 * font's bytes and the bake settings, or by baking and then writing that file. Layout decodes
 * UTF-8, moves a pen along in em units, then shifts each finished line into place. Kerning is
 * still read from the font's bytes, so they stay in memory after loading. Before a successful Load
 * the atlas is empty and Layout adds nothing.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include <stb_truetype.h>

namespace engine {

namespace {

constexpr float kPixelsPerEm = 48.0f;
constexpr int kPadding = 10;  // SDF reach beyond the outline [px]: room for outlines
constexpr unsigned char kOnEdge = 128;
constexpr int kAtlasWidth = 1024;
// Baked along with ASCII 32 to 126. The list is not mixed into CacheKey, so a change here needs a
// new kCacheVersion or old atlases keep loading without it.
constexpr char32_t kExtraGlyphs[] = {U'\u20AC', U'\u00A3', U'\u2022', U'\u00D7'};
constexpr uint32_t kCacheVersion = 1;  // raise when the bake or the file layout changes
constexpr char kCacheMagic[8] = {'L', 'Y', 'F', 'O', 'N', 'T', 'S', 'D'};

struct Glyph {
    GlyphQuad quad;  // at pen position 0 on the baseline
    float advance = 0.0f;
    int index = 0;   // the font's glyph index, for kerning
};

// Decodes one UTF-8 sequence at `i`; malformed bytes come out as U+FFFD.
char32_t NextCodepoint(std::string_view text, size_t& i) {
    // Needs i < text.size(). At least this byte is consumed, so a caller's loop always moves on.
    const auto lead = static_cast<unsigned char>(text[i++]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return U'\uFFFD';
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2 82 AC
    // gives 2, then 0x82, then 0x20AC.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The offending byte is not consumed, so decoding resumes with it as a new lead.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return U'\uFFFD';
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

struct Font::Impl {
    // `info` points into this buffer, so it must not change or go away while the font is in use.
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    float scale = 1.0f;  // font units to atlas pixels
    std::unordered_map<char32_t, Glyph> glyphs;
    std::vector<uint8_t> atlas;
    glm::ivec2 atlasSize{kAtlasWidth, 0};
    float capHeight = 0.7f;   // em
    float lineHeight = 1.2f;  // em

    bool fromCache = false;

    void Metrics();
    void Bake(const std::vector<char32_t>& codepoints);
    bool ReadCache(const std::string& path, uint64_t key);
    void WriteCache(const std::string& path, uint64_t key) const;
};

namespace {

// FNV-1a over the font file and the bake's settings: a changed font or size
// never reads an atlas baked for another.
uint64_t CacheKey(const std::vector<unsigned char>& file) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    mix(file.data(), file.size());
    const float settings[] = {kPixelsPerEm, static_cast<float>(kPadding), static_cast<float>(kOnEdge),
                              static_cast<float>(kAtlasWidth)};
    mix(settings, sizeof settings);
    mix(&kCacheVersion, sizeof kCacheVersion);
    return h;
}

std::string CachePath(const std::string& dir, uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof name, "font-%016llx.atlas", static_cast<unsigned long long>(key));
    return (std::filesystem::path(dir) / name).string();
}

template <class T>
bool ReadValue(std::istream& in, T& value) {
    // Raw memory bytes in the machine's own layout: T must be trivially copyable, and reads must
    // follow the order of the writes in WriteCache.
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

template <class T>
void WriteValue(std::ostream& out, const T& value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// The file: magic, key, metrics, glyphs, atlas. Anything short or different
// reads as no cache.
bool Font::Impl::ReadCache(const std::string& path, uint64_t key) {
    std::ifstream in(path, std::ios::binary);
    char magic[sizeof kCacheMagic];
    uint64_t storedKey = 0;
    uint32_t count = 0;
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kCacheMagic, sizeof magic) != 0) return false;
    if (!ReadValue(in, storedKey) || storedKey != key) return false;
    if (!ReadValue(in, capHeight) || !ReadValue(in, lineHeight) || !ReadValue(in, atlasSize) || !ReadValue(in, count))
        return false;
    // Bounds the sizes before anything is allocated from them: at most 1024 x 4096 bytes, or 4
    // MiB, of atlas. A larger bake would be written but refused here on each load.
    if (atlasSize.x != kAtlasWidth || atlasSize.y <= 0 || atlasSize.y > 4 * kAtlasWidth || count > 4096) return false;
    for (uint32_t i = 0; i < count; ++i) {
        char32_t cp = 0;
        Glyph g;
        if (!ReadValue(in, cp) || !ReadValue(in, g)) return false;
        glyphs[cp] = g;
    }
    atlas.resize(static_cast<size_t>(atlasSize.x) * static_cast<size_t>(atlasSize.y));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(atlas.data()), static_cast<std::streamsize>(atlas.size())));
}

// Written to a temporary name and renamed, so a reader never sees half a file.
void Font::Impl::WriteCache(const std::string& path, uint64_t key) const {
    // File errors are swallowed, since the cache only saves time and the baked font is already in
    // memory.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::string temporary = path + ".part";
    {
        // The inner block ends the stream's life, so the file is flushed and closed before the
        // rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(kCacheMagic, sizeof kCacheMagic);
        WriteValue(out, key);
        WriteValue(out, capHeight);
        WriteValue(out, lineHeight);
        WriteValue(out, atlasSize);
        WriteValue(out, static_cast<uint32_t>(glyphs.size()));
        for (const auto& [cp, g] : glyphs) {
            WriteValue(out, cp);
            WriteValue(out, g);
        }
        out.write(reinterpret_cast<const char*>(atlas.data()), static_cast<std::streamsize>(atlas.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ignored);
            return;
        }
    }
    std::filesystem::rename(temporary, path, ignored);
    if (ignored) std::filesystem::remove(temporary, ignored);
}

// Both metrics come out in em, because scale / kPixelsPerEm turns font units into em. Descent is
// negative below the baseline, so subtracting it adds: 1900, -480 and gap 0 at 2048 units per em
// give 2380 / 2048, about 1.16. Without a box for 'H', capHeight keeps its previous value.
void Font::Impl::Metrics() {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    lineHeight = static_cast<float>(ascent - descent + gap) * scale / kPixelsPerEm;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1)) capHeight = static_cast<float>(y1) * scale / kPixelsPerEm;
}

void Font::Impl::Bake(const std::vector<char32_t>& codepoints) {
    struct Bitmap {
        char32_t cp;
        unsigned char* pixels;
        int w, h, xoff, yoff;
    };
    std::vector<Bitmap> bitmaps;
    for (const char32_t cp : codepoints) {
        Bitmap b{cp, nullptr, 0, 0, 0, 0};
        // The distance scale is 128 / 10 = 12.8 levels per pixel: 128 on the outline, 64 at 5 px
        // outside and 0 at 10 px, just where the padding ends. A glyph with no outline, such as
        // the space, gives no pixels and keeps size 0, so the copy below does nothing for it.
        b.pixels = stbtt_GetCodepointSDF(&info, scale, static_cast<int>(cp), kPadding, kOnEdge,
                                         static_cast<float>(kOnEdge) / kPadding, &b.w, &b.h, &b.xoff, &b.yoff);
        bitmaps.push_back(b);
    }
    // Shelf packing: rows left to right, a new row when one is full.
    int x = 1, y = 1, rowHeight = 0;
    std::vector<glm::ivec2> places;
    for (const Bitmap& b : bitmaps) {
        // The extra 1 leaves a pixel between neighbours, so filtered sampling does not pick up the
        // next glyph. With x at 1000, a glyph 30 wide would reach 1031 and starts a new row.
        if (x + b.w + 1 > kAtlasWidth) x = 1, y += rowHeight + 1, rowHeight = 0;
        places.push_back({x, y});
        x += b.w + 1;
        rowHeight = std::max(rowHeight, b.h);
    }
    // The height is known only after packing, so the atlas is allocated and the bitmaps copied in
    // a second loop.
    atlasSize.y = y + rowHeight + 1;
    atlas.assign(static_cast<size_t>(atlasSize.x * atlasSize.y), 0);
    for (size_t k = 0; k < bitmaps.size(); ++k) {
        const Bitmap& b = bitmaps[k];
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.pixels + row * b.w, b.w, atlas.begin() + (places[k].y + row) * atlasSize.x + places[k].x);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(b.cp), &advance, &bearing);
        Glyph g;
        g.advance = static_cast<float>(advance) * scale / kPixelsPerEm;
        g.index = stbtt_FindGlyphIndex(&info, static_cast<int>(b.cp));
        // The bitmap's y runs down and the quad's runs up, hence the negation. uvMin is the
        // bitmap's top-left corner, so its y belongs to max.y, not min.y.
        g.quad.min = {static_cast<float>(b.xoff) / kPixelsPerEm, -static_cast<float>(b.yoff + b.h) / kPixelsPerEm};
        g.quad.max = {static_cast<float>(b.xoff + b.w) / kPixelsPerEm, -static_cast<float>(b.yoff) / kPixelsPerEm};
        const glm::vec2 texel(1.0f / static_cast<float>(atlasSize.x), 1.0f / static_cast<float>(atlasSize.y));
        g.quad.uvMin = glm::vec2(places[k]) * texel;
        g.quad.uvMax = glm::vec2(places[k] + glm::ivec2(b.w, b.h)) * texel;
        glyphs[b.cp] = g;
        if (b.pixels) stbtt_FreeSDF(b.pixels, nullptr);
    }
}

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::Load(const std::string& ttfPath, std::string& error, const std::string& cacheDir) {
    // Works on a separate Impl, so a failed load leaves the font already held untouched.
    auto impl = std::make_unique<Impl>();
    std::ifstream in(ttfPath, std::ios::binary);
    impl->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (impl->file.empty() || !stbtt_InitFont(&impl->info, impl->file.data(), 0)) {
        error = "cannot read the font " + ttfPath + " (Debian package fonts-dejavu-core)";
        return false;
    }
    // Needed even when the cache is used, as it is not stored there and Layout scales kerning with
    // it.
    impl->scale = stbtt_ScaleForMappingEmToPixels(&impl->info, kPixelsPerEm);
    const uint64_t key = cacheDir.empty() ? 0 : CacheKey(impl->file);
    impl->fromCache = !cacheDir.empty() && impl->ReadCache(CachePath(cacheDir, key), key);
    if (!impl->fromCache) {
        // Drops whatever a failed cache read left behind; Metrics and Bake fill in the rest.
        impl->glyphs.clear();
        impl->atlasSize = {kAtlasWidth, 0};
        impl->Metrics();
        std::vector<char32_t> codepoints;
        for (char32_t c = 32; c < 127; ++c) codepoints.push_back(c);
        codepoints.insert(codepoints.end(), std::begin(kExtraGlyphs), std::end(kExtraGlyphs));
        impl->Bake(codepoints);
        if (!cacheDir.empty()) impl->WriteCache(CachePath(cacheDir, key), key);
    }
    impl_ = std::move(impl);
    return true;
}

bool Font::Loaded() const { return !impl_->atlas.empty(); }

bool Font::FromCache() const { return impl_->fromCache; }

// Appends to `out` and leaves quads already there alone. Returns the widest line and the block
// height in em; empty text gives width 0 and one cap height.
glm::vec2 Font::Layout(std::string_view utf8, std::vector<GlyphQuad>& out) const {
    if (!Loaded()) return glm::vec2(0.0f);
    // First pass: glyphs per line at pen positions; second: centre each line.
    struct Line {
        size_t first, count;
        float width;
    };
    std::vector<Line> lines{{out.size(), 0, 0.0f}};
    float pen = 0.0f;
    int previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        if (cp == U'\n') {
            lines.back().width = pen;
            lines.push_back({out.size(), 0, 0.0f});
            pen = 0.0f;
            previous = 0;
            continue;
        }
        const auto it = impl_->glyphs.find(cp);
        // Characters outside the baked set, including U+FFFD from malformed bytes, are dropped and
        // take no width.
        if (it == impl_->glyphs.end()) continue;
        const Glyph& g = it->second;
        // 0 means there is no glyph before this one on the line; a newline resets it so kerning
        // does not reach across lines.
        if (previous) pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, previous, g.index)) *
                             impl_->scale / kPixelsPerEm;
        GlyphQuad q = g.quad;
        q.min.x += pen;
        q.max.x += pen;
        // A space moves the pen but has no quad, so trailing spaces still count in the line's
        // width and shift its centre.
        if (cp != U' ') {
            out.push_back(q);
            ++lines.back().count;
        }
        pen += g.advance;
        previous = g.index;
    }
    lines.back().width = pen;
    // Measured from the first line's cap top to the last baseline, so descenders hang below. With
    // cap height 0.73 and line height 1.16, two lines make 1.89, with baselines at 0.215 and
    // -0.945.
    const float blockHeight = impl_->capHeight + impl_->lineHeight * static_cast<float>(lines.size() - 1);
    float widest = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        const glm::vec2 shift(-lines[l].width * 0.5f,
                              blockHeight * 0.5f - impl_->capHeight - impl_->lineHeight * static_cast<float>(l));
        for (size_t k = lines[l].first; k < lines[l].first + lines[l].count; ++k) {
            out[k].min += shift;
            out[k].max += shift;
        }
        widest = std::max(widest, lines[l].width);
    }
    return {widest, blockHeight};
}

const std::vector<uint8_t>& Font::AtlasPixels() const { return impl_->atlas; }

glm::ivec2 Font::AtlasSize() const { return Loaded() ? impl_->atlasSize : glm::ivec2(0); }

// The em distance spanned by a sampled value going from 0 to 1, which is 255 levels: 255 / 12.8 =
// 19.9 px, or about 0.415 em.
float Font::EmPerUnit() const { return 255.0f * kPadding / (static_cast<float>(kOnEdge) * kPixelsPerEm); }

std::string Font::DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

std::string Font::DefaultCacheDir() {
    // Relative values are invalid for XDG variables and are ignored.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return (std::filesystem::path(cache) / "layover").string();
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return (std::filesystem::path(home) / ".cache" / "layover").string();
    // With an empty directory, Load neither reads nor writes a cache and bakes every time.
    return {};
}

}  // namespace engine
