/*
 * Tests OvFtFont against a FreeType face opened on the same file: metrics at 160 dpi, kerning, the
 * bounded char cache, reloads in place, the fallback for missing glyphs, the external font that
 * has no face, and failed opening. Each font is built on the fixture's lock and initialised with
 * the fixture's library. It must be initialised before setting a size, and the size must be set
 * before metrics or glyph loads are compared.
 */
#include "text/OvFtChar.h"
#include "text/OvFtFont.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Each test gets a fresh FreeType library and lock. The fonts keep a reference to the lock, so
// they must not outlive the fixture.
class OvFtFontTest : public ::testing::Test {
protected:
    fonttest::FtLibrary library_;
    std::recursive_mutex lock_;
};

// Sizes are points at 160 dpi: the metrics match FreeType's for the same request.
TEST_F(OvFtFontTest, MetricsFollowTheSizeAt160Dpi) {
    OvFtFont font(lock_);
    ASSERT_TRUE(font.init(library_.handle, fonttest::kDejaVuSansPath.c_str()));
    FT_Face raw = nullptr;
    ASSERT_EQ(FT_New_Face(library_.handle, fonttest::kDejaVuSansPath.c_str(), 0, &raw), 0);
    for (uint32_t size : {9u, 20u, 72u}) {
        SCOPED_TRACE(size);
        font.setFontSize(size);
        OvFontMetric metric;
        font.getFontMetrics(metric);
        // FreeType takes the character size in 26.6 units, hence size * 64, at 160 dpi on both
        // axes.
        ASSERT_EQ(FT_Set_Char_Size(raw, size * 64, size * 64, 160, 160), 0);
        EXPECT_EQ(metric.xPpem, raw->size->metrics.x_ppem);
        EXPECT_EQ(metric.yPpem, raw->size->metrics.y_ppem);
        EXPECT_EQ(metric.height, raw->size->metrics.height);
        // Points convert to pixels as size * 160 / 72, so 72 gives 160 ppem and 20 gives about
        // 44.4.
        EXPECT_NEAR(metric.yPpem, size * 160.0 / 72.0, 1.0);
    }
    FT_Done_Face(raw);
}

TEST_F(OvFtFontTest, KerningComesFromTheFace) {
    OvFtFont font(lock_);
    ASSERT_TRUE(font.init(library_.handle, fonttest::kDejaVuSansPath.c_str()));
    font.setFontSize(20);
    FT_Face raw = nullptr;
    ASSERT_EQ(FT_New_Face(library_.handle, fonttest::kDejaVuSansPath.c_str(), 0, &raw), 0);
    ASSERT_EQ(FT_Set_Char_Size(raw, 20 * 64, 20 * 64, 160, 160), 0);

    uint32_t a = font.findChar(L'A');
    uint32_t v = font.findChar(L'V');
    ASSERT_NE(a, 0u);
    ASSERT_NE(v, 0u);
    EXPECT_LT(font.getKerning(a, v), 0);  // "AV" is tightened
    const wchar_t pairs[][2] = {{L'A', L'V'}, {L'T', L'o'}, {L'A', L'A'}, {L'x', L'y'}};
    for (const auto& pair : pairs) {
        uint32_t left = font.findChar(pair[0]);
        uint32_t right = font.findChar(pair[1]);
        FT_Vector expected{};
        // Default kerning is scaled to the set size, so the two can only be equal if getKerning
        // uses the same units and size as the face.
        ASSERT_EQ(FT_Get_Kerning(raw, left, right, FT_KERNING_DEFAULT, &expected), 0);
        EXPECT_EQ(font.getKerning(left, right), expected.x);
    }
    FT_Done_Face(raw);

    OvFtFont external(lock_);
    ASSERT_TRUE(external.init(library_.handle, OvFtFont::kExternalPath));
    // A font with no face reports no kerning, even for glyph indices taken from another font.
    EXPECT_EQ(external.getKerning(a, v), 0);
}

// A cached char is refreshed in place when the glyph is loaded again (here at another size).
TEST_F(OvFtFontTest, LoadingAgainRefreshesTheCachedChar) {
    OvFtFont font(lock_);
    ASSERT_TRUE(font.init(library_.handle, fonttest::kDejaVuSansPath.c_str()));
    font.setFontSize(10);
    uint32_t index = 0;
    OvFtChar* small = font.loadFtChar(L'H', index);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(index, font.findChar(L'H'));
    OvCharBitmapInfo before;
    small->getCharInfo(before);

    font.setFontSize(40);
    OvFtChar* large = font.loadFtChar(L'H', index);
    // The same cached char is returned and its glyph data is replaced, not duplicated.
    EXPECT_EQ(large, small);
    OvCharBitmapInfo after;
    large->getCharInfo(after);
    // 40 is four times 10, so more than three times leaves room for rounding in hinting.
    EXPECT_GT(after.rows, 3 * before.rows);
    EXPECT_GT(after.advance, 3 * before.advance);
}

// A text of many distinct code points keeps no more chars (each with its bitmap) than the cap;
// the chars loaded last stay cached.
TEST_F(OvFtFontTest, TheCharCacheIsBounded) {
    OvFtFont font(lock_);
    ASSERT_TRUE(font.init(library_.handle, fonttest::kDejaVuSansPath.c_str()));
    font.setFontSize(20);
    uint32_t index = 0;
    OvFtChar* last = nullptr;
    // Loads four times the cap of distinct code points, starting at 0x21, so the cache must evict.
    const auto end = static_cast<wchar_t>(0x21 + 4 * OvFtFont::kMaxCachedChars);
    for (wchar_t c = 0x21; c < end; ++c) {
        last = font.loadFtChar(c, index);
        ASSERT_NE(last, nullptr);
        EXPECT_LE(font.cachedCharCount(), OvFtFont::kMaxCachedChars);
    }
    EXPECT_EQ(font.cachedCharCount(), OvFtFont::kMaxCachedChars);
    // 0x20 + 4 * cap is end - 1, the last code point loaded, so it must still be cached and come
    // back as the same char.
    EXPECT_EQ(font.loadFtChar(static_cast<wchar_t>(0x20 + 4 * OvFtFont::kMaxCachedChars), index), last);

    OvFtFont external(lock_);
    ASSERT_TRUE(external.init(library_.handle, OvFtFont::kExternalPath));
    // Chars made by getFtChar on the external font are capped too.
    for (wchar_t c = 0x21; c < static_cast<wchar_t>(0x21 + 2 * OvFtFont::kMaxCachedChars); ++c) {
        ASSERT_NE(external.getFtChar(c), nullptr);
    }
    EXPECT_EQ(external.cachedCharCount(), OvFtFont::kMaxCachedChars);
}

TEST_F(OvFtFontTest, MissingCodePointLoadsTheNotdefGlyphWithAWarning) {
    fonttest::LogCapture log;
    OvFtFont font(lock_);
    ASSERT_TRUE(font.init(library_.handle, fonttest::kDejaVuSansPath.c_str()));
    font.setFontSize(20);
    // Preset to a nonzero value to show that a missing glyph sets it to 0; 0x4E2D is 20013 in
    // decimal, as the log line prints it.
    uint32_t index = 123;
    OvFtChar* ch = font.loadFtChar(L'\u4E2D', index);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(index, 0u);
    OvCharBitmapInfo info;
    ch->getCharInfo(info);
    EXPECT_GT(info.width, 0u);  // the .notdef box
    EXPECT_EQ(log.count("OvFtFont::loadFtChar index = 0, ch = 20013", LS_WARNING), 1);
}

TEST_F(OvFtFontTest, ExternalFontCachesEmptyCharsOnly) {
    OvFtFont font(lock_);
    ASSERT_TRUE(font.init(library_.handle, OvFtFont::kExternalPath));
    EXPECT_FALSE(font.hasFace());
    OvFtChar* ch = font.getFtChar(L'q');
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(font.getFtChar(L'q'), ch);
    EXPECT_NE(font.getFtChar(L'r'), ch);
    OvCharBitmapInfo info;
    ch->getCharInfo(info);
    EXPECT_EQ(info.pixels, nullptr);

    uint32_t index = 0;
    // The external font can only hand out empty chars: loading fails, metrics leave their output
    // untouched (77 stays), and findChar finds nothing.
    EXPECT_EQ(font.loadFtChar(L'q', index), nullptr);
    OvFontMetric metric;
    metric.yPpem = 77;
    font.setFontSize(20);
    font.getFontMetrics(metric);
    EXPECT_EQ(metric.yPpem, 77u);
    EXPECT_EQ(font.findChar(L'q'), 0u);
}

TEST_F(OvFtFontTest, UnreadableFileFailsWithAnError) {
    fonttest::LogCapture log;
    OvFtFont font(lock_);
    EXPECT_FALSE(font.init(library_.handle, "/nonexistent/font.ttf"));
    EXPECT_EQ(log.count("OvFtFont::getFont FT_New_Face error ", LS_ERROR), 1);
    // An empty path is refused as well.
    EXPECT_FALSE(font.init(library_.handle, ""));
}

}  // namespace
