/*
 * Tests OvGlyphAtlas, which copies one-byte-per-pixel glyph bitmaps into pages 2048 pixels wide
 * and 1024 rows tall, with four bytes per pixel each set to the coverage value, as the offsets
 * below assume. Each placed glyph keeps a 2-pixel margin, so neighbours sit 4 pixels apart and a
 * page takes glyphs up to 2044 by 1020. Bitmap wraps a byte vector as an OvCharBitmapInfo, and
 * TextureLimit swaps the static texture-height limit for one test.
 */
#include "text/OvGlyphAtlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Bitmap {
    Bitmap(uint32_t w, uint32_t h, uint8_t value = 200) : pixels(size_t{w} * h, value) {
        // An empty bitmap gets a null pixel pointer, which the 0x0 case below expects place to
        // accept.
        info.pixels = pixels.empty() ? nullptr : pixels.data();
        info.width = w;
        info.rows = h;
        info.pitch = static_cast<int32_t>(w);
    }
    std::vector<uint8_t> pixels;
    OvCharBitmapInfo info;
};

bool overlap(const OvAtlasBox& a, const OvAtlasBox& b) {
    // Boxes are half-open, so two glyphs that only touch, such as a.right == b.left, do not count
    // as overlapping.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Restores the process-wide texture limit.
struct TextureLimit {
    // The old limit is read before the new one is set, so the destructor restores it even when an
    // assertion ends the test early.
    explicit TextureLimit(uint32_t h) : saved(OvGlyphAtlas::maxTextureHeight()) { OvGlyphAtlas::setMaxTextureHeight(h); }
    ~TextureLimit() { OvGlyphAtlas::setMaxTextureHeight(saved); }
    uint32_t saved;
};

}  // namespace

TEST(OvGlyphAtlasTest, GlyphsFillLinesThenPagesWithoutOverlapping) {
    OvGlyphAtlas atlas;
    std::vector<OvAtlasBox> boxes;
    // 300-row glyphs with a line height of 40: atlas lines must still be 300 rows apart.
    for (int i = 0; i < 40; ++i) {
        Bitmap b(180, 300);
        OvAtlasBox box;
        // The 40-pixel line height is smaller than the 300-row bitmap, so lines must advance by
        // the glyph's rows and not by the line height.
        ASSERT_TRUE(atlas.place(b.info, 40.0f, box)) << i;
        EXPECT_EQ(box.right - box.left, 180);
        EXPECT_EQ(box.bottom - box.top, 300);
        // Wholly inside one page.
        EXPECT_EQ(box.top / 1024, (box.bottom - 1) / 1024) << i;
        EXPECT_LE(box.right, 2048);
        for (const auto& other : boxes) EXPECT_FALSE(overlap(box, other)) << i;
        boxes.push_back(box);
    }
    EXPECT_EQ(boxes[0].left, 2);
    EXPECT_EQ(boxes[0].top, 2);
    // The first box ends at 182; the next starts 4 further on, the right margin of one glyph plus
    // the left margin of the other.
    EXPECT_EQ(boxes[1].left, 2 + 180 + 4);
    EXPECT_GT(atlas.pages().size(), 1u);
    // Pages stack vertically in one texture, so its height grows by 1024 per page.
    EXPECT_EQ(atlas.texHeight(), atlas.pages().size() * 1024);
    // The pixels landed where the box says, as (v, v, v, v).
    const auto& last = boxes.back();
    const auto& page = atlas.pages()[static_cast<size_t>(last.top) / 1024];
    // Byte offset is the row within the page times 2048 pixels plus the column, all times 4 bytes.
    const uint8_t* px = &page.pixels[((last.top % 1024) * 2048 + last.left) * 4];
    EXPECT_EQ(px[0], 200);
    EXPECT_EQ(px[3], 200);
    // The byte before is the last channel of the pixel to the left, which lies in the margin and
    // stays zero.
    EXPECT_EQ(px[-1], 0);
}

TEST(OvGlyphAtlasTest, GlyphsTallerOrWiderThanAPageAreRefused) {
    OvGlyphAtlas atlas;
    // 1020 and 2044 are the page size minus both margins; one pixel more is refused.
    struct Case {
        uint32_t w, h;
        bool fits;
    } cases[] = {{10, 1020, true}, {10, 1021, false}, {10, 5000, false}, {2044, 10, true}, {2045, 10, false},
                 {0, 0, true}};
    for (const auto& c : cases) {
        Bitmap b(c.w, c.h);
        // Preset to nonzero so that a refusal must be seen to clear the box.
        OvAtlasBox box{1, 1, 1, 1};
        EXPECT_EQ(atlas.place(b.info, 30.0f, box), c.fits) << c.w << "x" << c.h;
        if (!c.fits) {
            EXPECT_EQ(box.left, 0);
            EXPECT_EQ(box.bottom, 0);
        }
    }
}

TEST(OvGlyphAtlasTest, StopsAtTheLargestTextureInsteadOfFailing) {
    // With a 2048-row limit only two pages can exist. A 1000x600 glyph fits twice across a page
    // (2..1002 and 1006..2006) but not twice down (1200 > 1020), so 4 of the 100 fit and the rest
    // return false.
    TextureLimit limit(2048);
    OvGlyphAtlas atlas;
    int placed = 0;
    for (int i = 0; i < 100; ++i) {
        Bitmap b(1000, 600);
        OvAtlasBox box;
        if (atlas.place(b.info, 30.0f, box)) ++placed;
    }
    EXPECT_EQ(atlas.pages().size(), 2u);
    EXPECT_EQ(placed, 4);  // two glyphs a page
    // Reset frees the pages for reuse; nothing is allocated again.
    atlas.reset();
    Bitmap b(10, 10);
    OvAtlasBox box;
    EXPECT_TRUE(atlas.place(b.info, 30.0f, box));
    EXPECT_EQ(box.top, 2);
    // Column 2000 of row 2 lay inside the second glyph (1006..2006) before the reset.
    EXPECT_EQ(atlas.pages()[0].pixels[(2 * 2048 + 2000) * 4], 0);  // cleared
    EXPECT_EQ(atlas.pages().size(), 2u);
}

TEST(OvGlyphAtlasTest, NegativePitchBitmapsAreCopiedTopRowFirst) {
    std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6};  // bottom row first in memory
    OvCharBitmapInfo info;
    info.width = 3;
    info.rows = 2;
    // With pitch -3 the last three bytes form the top row, so the glyph's top-left pixel must be 4
    // and the one below it 1.
    info.pitch = -3;
    info.pixels = rows.data();
    OvGlyphAtlas atlas;
    OvAtlasBox box;
    ASSERT_TRUE(atlas.place(info, 10.0f, box));
    const auto& px = atlas.pages()[0].pixels;
    // The box starts at (2, 2) after the margin, so rows 2 and 3 of column 2 hold the glyph's left
    // column.
    EXPECT_EQ(px[(2 * 2048 + 2) * 4], 4);
    EXPECT_EQ(px[(3 * 2048 + 2) * 4], 1);
}
