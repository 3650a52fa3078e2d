// Line breaking, regions and mirroring of text shapes, with glyphs from real fonts. The breaking
// tables use a monospaced font, so that a row holds a known number of characters.
#include "TextTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

using texttest::TextCanvas;

namespace {

// Advance (pixels) every glyph of the monospaced font has at size 20, tessScale 2.
int32_t monoAdvance(TextCanvas& canvas) {
    // Width 500 leaves room for the single glyph; only that glyph's advance is read.
    auto probe = canvas.shape(0, 0, 500, 0);
    probe->setTextFormat(texttest::format(20));
    probe->setTextData("a", 1);
    return probe->textDrawer()->glyphs().at('a').advance;
}

}  // namespace

TEST(TextLayoutTest, RowsBreakAtLineEndsWordsAndCjkPunctuation) {
    TextCanvas canvas(fonttest::kDejaVuMonoPath);
    const int32_t advance = monoAdvance(canvas);
    ASSERT_GT(advance, 0);
    // Board width that holds five characters (the budget is width x tessScale pixels).
    const float five = (5.5f * static_cast<float>(advance)) / 2;
    // The box must stay wider than the font size of 20.
    ASSERT_GT(five, 20.0f);
    // Each case is a name, a text and its expected rows. CR LF and LF CR pairs, and even two CR LF
    // pairs in a row, give one break, while a doubled CR or doubled LF leaves an empty row. Words
    // move to the next row whole unless wider than the box, in which case they split every five
    // characters. Ideographs break between any two, but never before ideographic punctuation,
    // which takes the preceding ideograph along.
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::wstring> rows;
    } cases[] = {
        {"CR LF", "a\r\nb", {L"a", L"b"}},
        {"LF CR", "a\n\rb", {L"a", L"b"}},
        {"CR LF CR LF", "a\r\n\r\nb", {L"a", L"b"}},
        {"LF LF", "a\n\nb", {L"a", L"", L"b"}},
        {"CR CR", "a\r\rb", {L"a", L"", L"b"}},
        {"line separator", "a\xE2\x80\xA8" "b", {L"a", L"b"}},
        {"trailing line end", "ab\n", {L"ab", L""}},
        {"empty", "", {L""}},
        {"fits", "abcde", {L"abcde"}},
        {"word moves whole", "abc defg", {L"abc ", L"defg"}},
        {"word wider than the box", "abcdefghijkl", {L"abcde", L"fghij", L"kl"}},
        {"ideographs break anywhere", "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD\xE4\xB8\x83",
         {L"\u4e00\u4e8c\u4e09\u56db\u4e94", L"\u516d\u4e03"}},
        {"never before an ideographic full stop", "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE3\x80\x82\xE5\x85\xAD",
         {L"\u4e00\u4e8c\u4e09\u56db", L"\u4e94\u3002\u516d"}},
        {"never before a full-width comma", "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xEF\xBC\x8C",
         {L"\u4e00\u4e8c\u4e09\u56db", L"\u4e94\uff0c"}},
        {"Latin after ideographs", "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89" "abcd", {L"\u4e00\u4e8c\u4e09", L"abcd"}},
    };
    for (const auto& c : cases) {
        // This is a zero-height box five characters wide, starting at (100, 50).
        auto shape = canvas.shape(100, 50, 100 + five, 50);
        shape->setTextFormat(texttest::format(20));
        shape->setTextData(c.text, std::strlen(c.text));
        // A final line end leaves a last empty row, and empty text still yields one empty row.
        EXPECT_EQ(texttest::rowTexts(*shape->textDrawer()), c.rows) << c.name;
        // Rows are one line height apart.
        const auto& rows = shape->textDrawer()->rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            // The first row lies at y 0 and each next one a lineHeight further, e.g. 0, 30, 60 for
            // a height of 30.
            EXPECT_FLOAT_EQ(rows[i].y, static_cast<float>(i) * shape->textDrawer()->lineHeight()) << c.name;
        }
    }
}

TEST(TextLayoutTest, GlyphWiderThanTheBoxKeepsItsOwnRow) {
    TextCanvas canvas(fonttest::kDejaVuMonoPath);
    auto shape = canvas.shape(10, 10, 10, 10);  // no width: the budget is the font size
    shape->setTextFormat(texttest::format(20));
    shape->setTextData("abc", 3);
    // Each glyph is wider than the 40-pixel budget (size 20 at tessScale 2), so no two can share a
    // row.
    ASSERT_GT(shape->textDrawer()->glyphs().at('a').advance, 40);
    // Each glyph still gets a row of its own rather than being dropped.
    EXPECT_EQ(texttest::rowTexts(*shape->textDrawer()), (std::vector<std::wstring>{L"a", L"b", L"c", L""}));
}

TEST(TextLayoutTest, BoxSizeAndRegion) {
    TextCanvas canvas(fonttest::kDejaVuMonoPath);
    const int32_t advance = monoAdvance(canvas);
    auto shape = canvas.shape(100, 50, 400, 50);
    shape->setTextFormat(texttest::format(20));
    shape->setTextData("ab\nabc", 6);
    auto* d = shape->textDrawer();
    const float lineHeight = d->lineHeight();
    ASSERT_GT(lineHeight, 0);
    // No width break: widest row / tessScale + 2, rounded to a whole unit.
    EXPECT_FLOAT_EQ(d->textWidth(), std::floor(3.0f * static_cast<float>(advance) / 2 + 2 + 0.5f));
    // Two rows of raster pixels, divided by tessScale 2 into board units.
    EXPECT_FLOAT_EQ(d->textHeight(), 2 * lineHeight / 2);
    const OvRectRgn& r = shape->textRegion();
    EXPECT_FLOAT_EQ(r.left, 100);
    EXPECT_FLOAT_EQ(r.right, 100 + d->textWidth());
    EXPECT_FLOAT_EQ(r.top, 50);
    EXPECT_FLOAT_EQ(r.bottom, 50 + d->textHeight());
    // The box was made with zero height, so the shape's region reaches down to the text's bottom.
    EXPECT_FLOAT_EQ(shape->region().bottom, r.bottom);

    // With width breaking the box keeps its own width.
    shape->setTextData("abcdefghijklmnopqrstuvwxyz", 26);
    // 300 is the box width, 400 minus 100.
    EXPECT_FLOAT_EQ(d->textWidth(), 300);
    EXPECT_GT(d->rows().size(), 2u);

    // Empty text: one empty row, one line high.
    shape->setTextData("", 0);
    EXPECT_EQ(d->rows().size(), 1u);
    EXPECT_FLOAT_EQ(d->textHeight(), 0);  // no glyph was built, so no line height either

    // A mirrored view puts the region left of the start corner.
    canvas.ctx.hflip = true;
    shape->setTextData("abc", 3);
    // With hflip the start x of 100 becomes the right edge, and the region extends textWidth to
    // its left.
    EXPECT_FLOAT_EQ(shape->textRegion().right, 100);
    EXPECT_FLOAT_EQ(shape->textRegion().left, 100 - d->textWidth());
}

TEST(TextLayoutTest, LargeSizesAreDrawnFrom72SizeGlyphs) {
    TextCanvas canvas;
    // Sizes at or above 72 are scaled from 72-size glyphs, so 73 gives 73/72 (about 1.014) and 144
    // gives 2. Size 12 is rasterised at its own size with a scale of 1.
    struct Case {
        uint32_t size;
        float scale;
    } cases[] = {{72, 1.0f}, {73, 73.0f / 72}, {144, 2.0f}, {12, 1.0f}};
    auto reference = canvas.shape(0, 0, 2000, 0);
    reference->setTextFormat(texttest::format(72));
    reference->setTextData("Ag", 2);
    for (const auto& c : cases) {
        auto shape = canvas.shape(0, 0, 2000, 0);
        shape->setTextFormat(texttest::format(c.size));
        shape->setTextData("Ag", 2);
        auto* d = shape->textDrawer();
        EXPECT_FLOAT_EQ(d->textScale(), c.scale) << c.size;
        if (c.size >= 72) {
            // Rasterised at 72 x tessScale whatever the size.
            EXPECT_EQ(d->glyphs().at('A').advance, reference->textDrawer()->glyphs().at('A').advance) << c.size;
            EXPECT_FLOAT_EQ(d->lineHeight(), reference->textDrawer()->lineHeight()) << c.size;
        } else {
            // Below 72 the glyphs are built at their own size, so A is narrower than at 72.
            EXPECT_LT(d->glyphs().at('A').advance, reference->textDrawer()->glyphs().at('A').advance);
        }
    }
}

TEST(TextLayoutTest, MirroredViewMirrorsTheQuadsInsideTheBox) {
    TextCanvas canvas;
    auto plain = canvas.shape(100, 50, 600, 50);
    plain->setTextFormat(texttest::format(20));
    plain->setTextData("Hi!", 3);
    // Vertices exist only after setupVertex, so it runs before they are read.
    plain->textDrawer()->setupVertex();
    const auto straight = plain->textDrawer()->vertices();

    canvas.ctx.hflip = true;
    auto mirrored = canvas.shape(100, 50, 600, 50);
    mirrored->setTextFormat(texttest::format(20));
    mirrored->setTextData("Hi!", 3);
    mirrored->textDrawer()->setupVertex();
    const auto flipped = mirrored->textDrawer()->vertices();

    ASSERT_EQ(straight.size(), 18u);
    ASSERT_EQ(flipped.size(), straight.size());
    const float w = plain->textDrawer()->textWidth();
    for (size_t i = 0; i < straight.size(); ++i) {
        // Each x is reflected across the box. With w 60 the span 100..160 maps onto itself, so a
        // vertex at 110 goes to 150, and y is untouched.
        EXPECT_FLOAT_EQ(flipped[i].x, 2 * 100 + w - straight[i].x);
        EXPECT_FLOAT_EQ(flipped[i].y, straight[i].y);
    }
    // Quads go right from x0, y stored negated below y0.
    EXPECT_GT(straight[0].x, 100);
    EXPECT_LT(straight[0].y, -50 + 1);
}

TEST(TextLayoutTest, FormatChangesRebuildGlyphsColourChangesDoNot) {
    TextCanvas canvas;
    auto shape = canvas.shape(0, 0, 500, 0);
    shape->setTextFormat(texttest::format(20));
    shape->setTextData("ab", 2);
    auto* d = shape->textDrawer();
    const int32_t small = d->glyphs().at('a').advance;
    // A colour-only change keeps the built glyphs, so the advance is unchanged.
    shape->setTextFormat(texttest::format(20, {1, 0, 0, 1}));
    EXPECT_EQ(d->glyphs().at('a').advance, small);
    OvTextFormat f;
    shape->getTextFormat(f);
    EXPECT_EQ(f.color.g, 0);
    shape->setTextFormat(texttest::format(40));
    EXPECT_GT(d->glyphs().at('a').advance, small);
    // The shape reports the size in view units.
    canvas.ctx.scale = {1.5f, 1.5f};
    shape->getTextFormat(f);
    // Size 40 times view scale 1.5 gives 60.
    EXPECT_EQ(f.size, 60u);
}

TEST(TextLayoutTest, HitTestsAndErasingUseTheTextRegion) {
    TextCanvas canvas(fonttest::kDejaVuMonoPath);
    auto shape = canvas.shape(100, 100, 400, 100);
    shape->setTextFormat(texttest::format(20));
    shape->setTextData("abc", 3);
    const OvRectRgn r = shape->textRegion();
    // Edges count as inside: the top-left corner and the middle of the bottom edge hit, while one
    // unit past the right or bottom edge misses.
    EXPECT_TRUE(shape->onShape({r.left, r.top}));
    EXPECT_TRUE(shape->onShape({(r.left + r.right) / 2, r.bottom}));
    EXPECT_FALSE(shape->onShape({r.right + 1, r.top}));
    EXPECT_FALSE(shape->onShape({r.left, r.bottom + 1}));
    // The rectangle must enclose the whole region, so moving its left edge one unit inside the
    // text fails.
    EXPECT_TRUE(shape->shapeInRectRgn({r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}));
    EXPECT_FALSE(shape->shapeInRectRgn({r.left + 1, r.top - 1, r.right + 1, r.bottom + 1}));

    OvRectRgn view;
    shape->getShapeRect(view);
    // getShapeRect keeps the box's own 100..400 span but takes its bottom from the text.
    EXPECT_FLOAT_EQ(view.left, 100);
    EXPECT_FLOAT_EQ(view.right, 400);
    EXPECT_FLOAT_EQ(view.bottom, r.bottom);

    // A point 20 units beyond the region's corner lies outside radius 5, so nothing is clipped and
    // the shape stays visible.
    EXPECT_FALSE(shape->clipShape(OvPoint{r.right + 20, r.top - 20}, 5));
    EXPECT_TRUE(shape->getVisible());
    // A point 3 units right of the region, within radius 5, clips the shape and hides it.
    EXPECT_TRUE(shape->clipShape(OvPoint{r.right + 3, (r.top + r.bottom) / 2}, 5));
    EXPECT_FALSE(shape->getVisible());
}

// Texts of two canvases share one font factory; sizes set by one must not leak into the other's
// glyphs while both build at once.
TEST(TextLayoutTest, TextsOnTwoThreadsShareAFactoryConsistently) {
    TextCanvas canvas;
    const char* text = "AgW\xE4\xBD\xA0";
    // Builds a fresh shape at the given size and flattens each glyph's advance and rows into one
    // vector for comparison.
    auto advancesOf = [&](uint32_t size) {
        auto shape = canvas.shape(0, 0, 2000, 0);
        shape->setTextInfo({texttest::format(size), text, ""});
        std::vector<int32_t> out;
        for (const auto& [c, g] : shape->textDrawer()->glyphs()) {
            out.push_back(g.advance);
            out.push_back(g.rows);
        }
        return out;
    };
    const auto small = advancesOf(12);
    const auto large = advancesOf(40);
    // The two sizes must differ; otherwise a size leaking between threads could not be told apart.
    ASSERT_NE(small, large);
    bool smallOk = true, largeOk = true;
    // Each flag is written by one thread only and read after both joins.
    std::thread a([&] {
        for (int i = 0; i < 20; ++i) smallOk = smallOk && advancesOf(12) == small;
    });
    std::thread b([&] {
        for (int i = 0; i < 20; ++i) largeOk = largeOk && advancesOf(40) == large;
    });
    a.join();
    b.join();
    EXPECT_TRUE(smallOk);
    EXPECT_TRUE(largeOk);
}
