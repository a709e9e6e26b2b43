/*
 * Checks the label font from loading to layout, and the on-disk cache of its baked atlas. The
 * layout tests share a fixture that loads the default font afresh for each test, then inspect the
 * quads and the size that Layout gives back. The cache tests load the same font file several times
 * against a temporary folder and use FromCache to tell a baked atlas from one read back. A font
 * that came from the cache must match the baked one in pixels and in layout.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Font.h"

namespace {

using engine::Font;
using engine::GlyphQuad;

// The label font ships with Debian (fonts-dejavu-core), which setup installs.
class LabelFontTest : public testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can rely on a loaded
    // font.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(font_.Load(Font::DefaultPath(), error)) << error;
    }
    const Font& LabelFont() const { return font_; }

private:
    Font font_;
};

TEST_F(LabelFontTest, LaysOutOneQuadPerVisibleCharacter) {
    std::vector<GlyphQuad> quads;
    LabelFont().Layout("$1.5K", quads);
    EXPECT_EQ(quads.size(), 5u);
    // Emptied so that the next count covers just the second text.
    quads.clear();
    LabelFont().Layout("2 / 4", quads);
    EXPECT_EQ(quads.size(), 3u) << "spaces take room but draw nothing";
}

TEST_F(LabelFontTest, TextIsCentredOnTheLabelsPosition) {
    std::vector<GlyphQuad> quads;
    const glm::vec2 size = LabelFont().Layout("37%", quads);
    ASSERT_FALSE(quads.empty());
    // Quads come in reading order, so the first and last give the left and right edges of a single
    // line. Top and bottom need a scan because glyphs differ in height; y grows upwards, so top
    // starts very low and bottom very high.
    float left = quads.front().min.x, right = quads.back().max.x, top = -1e9f, bottom = 1e9f;
    for (const GlyphQuad& q : quads) top = std::max(top, q.max.y), bottom = std::min(bottom, q.min.y);
    // The sum of two opposite edges is twice the offset of their middle, so a limit of 0.15 lets
    // the centre drift by 0.075.
    EXPECT_NEAR(left + right, 0.0f, 0.15f) << "as much ink left of the anchor as right of it";
    EXPECT_NEAR(top + bottom, 0.0f, 0.25f);
    EXPECT_GT(size.x, 1.0f);
}

TEST_F(LabelFontTest, LongerTextIsWiderAndLinesStackDownwards) {
    std::vector<GlyphQuad> quads;
    const float short_ = LabelFont().Layout("$9", quads).x;
    const float long_ = LabelFont().Layout("$99,999", quads).x;
    EXPECT_GT(long_, short_ * 2.0f);
    quads.clear();
    const glm::vec2 two = LabelFont().Layout("A\nB", quads);
    ASSERT_EQ(quads.size(), 2u);
    // The bottom of the first line's glyph must be above the top of the second's. The line break
    // itself yields no quad, hence the count of two.
    EXPECT_GT(quads[0].min.y, quads[1].max.y);
    EXPECT_GT(two.y, 1.0f);
}

TEST_F(LabelFontTest, UnknownCharactersAreSkippedAndBrokenUtf8DoesNotCrash) {
    std::vector<GlyphQuad> quads;
    // The literal is split before the 5 because a hex escape takes every hex digit that follows,
    // and would swallow it. The three bytes form one character, so two quads are expected.
    LabelFont().Layout("\xE2\x82\xAC" "5", quads);  // the euro sign is in the atlas
    EXPECT_EQ(quads.size(), 2u);
    quads.clear();
    // The emoji's four bytes yield no quad and neither does the lone lead byte 0xC3 at the end,
    // which leaves the A.
    LabelFont().Layout("\xF0\x9F\x98\x80" "A\xC3", quads);  // an emoji, then a cut-off sequence
    EXPECT_EQ(quads.size(), 1u);
}

TEST_F(LabelFontTest, GlyphPicturesLieInsideTheAtlas) {
    std::vector<GlyphQuad> quads;
    LabelFont().Layout("Layover 0123456789 $%/", quads);
    for (const GlyphQuad& q : quads) {
        EXPECT_GE(q.uvMin.x, 0.0f);
        EXPECT_GE(q.uvMin.y, 0.0f);
        EXPECT_LE(q.uvMax.x, 1.0f);
        EXPECT_LE(q.uvMax.y, 1.0f);
        // Strictly less, so a quad with an empty picture fails too.
        EXPECT_LT(q.uvMin.x, q.uvMax.x);
    }
    const glm::ivec2 size = LabelFont().AtlasSize();
    // The atlas holds one element per pixel, a single coverage channel rather than RGBA.
    EXPECT_EQ(LabelFont().AtlasPixels().size(), static_cast<size_t>(size.x * size.y));
}

TEST(Font, AMissingFileIsReportedByName) {
    Font font;
    std::string error;
    EXPECT_FALSE(font.Load("/nonexistent/Font.ttf", error));
    EXPECT_NE(error.find("/nonexistent/Font.ttf"), std::string::npos);
    EXPECT_FALSE(font.Loaded());
    std::vector<GlyphQuad> quads;
    // Layout on a font that failed to load must still be callable and report a size of zero.
    EXPECT_EQ(font.Layout("x", quads), glm::vec2(0.0f));
}

}  // namespace

namespace {

// Gives a path that does not exist yet, so Load has to create the folder itself. The process id
// keeps test runs in parallel apart, the name keeps the tests apart, and leftovers from an earlier
// process with the same id are removed.
std::filesystem::path FreshCacheDir(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / ("layover-font-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(dir);
    return dir;
}

std::vector<GlyphQuad> LayoutOf(const Font& font, const char* text) {
    std::vector<GlyphQuad> quads;
    font.Layout(text, quads);
    return quads;
}

// Compares the atlas and a sample layout with a line break in it. The ASSERT on the counts guards
// the indexing below, but it returns from this helper alone; the calling test goes on.
void ExpectSameFont(const Font& a, const Font& b) {
    EXPECT_EQ(a.AtlasSize(), b.AtlasSize());
    EXPECT_TRUE(a.AtlasPixels() == b.AtlasPixels());
    const auto qa = LayoutOf(a, "$1,250\nAV"), qb = LayoutOf(b, "$1,250\nAV");
    ASSERT_EQ(qa.size(), qb.size());
    for (size_t i = 0; i < qa.size(); ++i) {
        EXPECT_EQ(qa[i].min, qb[i].min);
        EXPECT_EQ(qa[i].uvMax, qb[i].uvMax);
    }
}

TEST(FontCache, TheSecondLoadReadsTheAtlasTheFirstBaked) {
    const auto dir = FreshCacheDir("second");
    std::string error;
    Font baked, cached;
    ASSERT_TRUE(baked.Load(Font::DefaultPath(), error, dir.string())) << error;
    EXPECT_FALSE(baked.FromCache());
    ASSERT_TRUE(cached.Load(Font::DefaultPath(), error, dir.string())) << error;
    EXPECT_TRUE(cached.FromCache());
    ExpectSameFont(baked, cached);
}

TEST(FontCache, ADamagedCacheFileIsBakedAgainAndReplaced) {
    const auto dir = FreshCacheDir("damaged");
    std::string error;
    Font first;
    ASSERT_TRUE(first.Load(Font::DefaultPath(), error, dir.string())) << error;
    ASSERT_FALSE(std::filesystem::is_empty(dir));
    // Dereferencing the iterator of an empty folder is undefined, which is why the folder is
    // checked first.
    const auto file = std::filesystem::directory_iterator(dir)->path();
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);  // cut off, as by a crash
    Font second, third;
    ASSERT_TRUE(second.Load(Font::DefaultPath(), error, dir.string())) << error;
    EXPECT_FALSE(second.FromCache());
    ExpectSameFont(first, second);
    // The second load shows that damage is noticed; it takes a third to show that a good file was
    // written back.
    ASSERT_TRUE(third.Load(Font::DefaultPath(), error, dir.string())) << error;
    EXPECT_TRUE(third.FromCache()) << "the damaged file was written anew";
}

TEST(FontCache, ACacheFolderThatCannotBeMadeStillLoadsTheFont) {
    const auto blocker = FreshCacheDir("blocked");
    std::filesystem::create_directories(blocker.parent_path());
    // The temporary stream closes at the end of this statement, so the file is on disk before Load
    // runs. A folder cannot be made beneath a regular file, whatever the user's permissions.
    std::ofstream(blocker.string()) << "a file where the folder should be";
    std::string error;
    Font font;
    ASSERT_TRUE(font.Load(Font::DefaultPath(), error, (blocker / "cache").string())) << error;
    EXPECT_TRUE(font.Loaded());
    EXPECT_FALSE(font.FromCache());
}

}  // namespace
