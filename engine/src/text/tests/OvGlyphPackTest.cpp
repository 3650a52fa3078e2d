// Glyph packs: written by one text shape and read by another, and hostile packs from peers.
#include "TextTestKit.h"
#include "foundation/Base64.h"
#include "text/OrvaneByteBuffer.h"
#include "text/OvGlyphPack.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

using texttest::TextCanvas;

namespace {

// base64 of: length field + zlib stream of body (the length field may lie).
std::string packOf(const std::vector<uint8_t>& body, uint32_t statedLength, size_t cutBytes = 0) {
    // compressBound gives the worst-case deflated size; after compress the vector shrinks to the
    // real size, minus cutBytes to truncate the stream.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::vector<unsigned char> packed(4 + size);
    // The stated length goes big-endian into the first four bytes, whatever the body's real size.
    packed[0] = static_cast<unsigned char>(statedLength >> 24);
    packed[1] = static_cast<unsigned char>(statedLength >> 16);
    packed[2] = static_cast<unsigned char>(statedLength >> 8);
    packed[3] = static_cast<unsigned char>(statedLength);
    EXPECT_EQ(compress(packed.data() + 4, &size, body.data(), static_cast<uLong>(body.size())), Z_OK);
    packed.resize(4 + size - cutBytes);
    std::string text;
    orvane::base64Encode(packed.data(), packed.size(), text);
    return text;
}

std::vector<uint8_t> bodyOf(std::initializer_list<uint32_t> words) {
    // The buffer holds exactly four bytes per word, so its full capacity is the encoded body.
    OrvaneByteBuffer out(static_cast<uint32_t>(words.size() * 4));
    for (uint32_t w : words) out.encode(w);
    return std::vector<uint8_t>(out.data(), out.data() + out.capacity());
}

// Coverage of a glyph, row by row (empty when the text keeps none).
std::vector<uint8_t> boxPixels(const COvShapeDrawText&, const OvCharGlyphInfo& g) {
    return g.bitmap ? g.bitmap->coverage : std::vector<uint8_t>();
}

OvTextInfo infoOf(const char* text, uint32_t size, std::string glyphs) {
    OvTextInfo info;
    info.format = texttest::format(size);
    info.text = text;
    info.glyphs = std::move(glyphs);
    return info;
}

}  // namespace

TEST(GlyphPackTest, PackFromOneShapeLaysOutAndRendersLikeLocalFonts) {
    // Latin pairs that the font kerns, non-ASCII UTF-8 characters and a line break, so the pack
    // must carry kerning and several kinds of code point.
    const char* text = "AVAWAY To\xE4\xBD\xA0\xE5\xA5\xBD\xE3\x80\x82\nWave";
    TextCanvas sender(fonttest::kDejaVuSansPath);  // has a kerning table
    auto local = sender.shape(100, 50, 400, 50);
    local->setTextInfo(infoOf(text, 30, ""));
    auto* d = local->textDrawer();
    // The comparison only means something if the sender's font produced kerning pairs to carry.
    ASSERT_FALSE(d->kerning().empty());
    const std::string pack = d->writeGlyphPack();
    ASSERT_FALSE(pack.empty());

    // The receiver has no system font at all.
    fonttest::TempFontDir empty;
    OvFtFontManager::initSans();
    OvFtFontFactory receiverFonts;
    // The context is copied from the sender but points at the receiver's font-less factory, so any
    // glyph the remote shape has must come from the pack.
    OvRenderContext ctx = sender.ctx;
    ctx.fontFactory = &receiverFonts;
    COvShapeText remote(OvShapeID{{"u2", "app"}, "9002"}, "doc0-1", orvane::UserID{"u2", "app"});
    remote.setContext(&ctx);
    remote.setPointData({100, 50, 400, 50});
    remote.setTextInfo(infoOf(text, 30, pack));
    auto* r = remote.textDrawer();

    // False here, while the refused-pack case below reports true after falling back to local
    // fonts.
    EXPECT_FALSE(r->glyphsReady());
    EXPECT_EQ(texttest::rowTexts(*r), texttest::rowTexts(*d));
    EXPECT_FLOAT_EQ(r->lineHeight(), d->lineHeight());
    EXPECT_FLOAT_EQ(r->textWidth(), d->textWidth());
    EXPECT_FLOAT_EQ(r->textHeight(), d->textHeight());
    EXPECT_EQ(r->kerning(), d->kerning());
    ASSERT_EQ(r->glyphs().size(), d->glyphs().size());
    for (const auto& [c, g] : d->glyphs()) {
        const OvCharGlyphInfo& h = r->glyphs().at(c);
        SCOPED_TRACE(c);
        EXPECT_EQ(h.advance, g.advance);
        EXPECT_EQ(h.bearing, g.bearing);
        EXPECT_EQ(h.vertOffset, g.vertOffset);
        EXPECT_EQ(h.glyphIndex, g.glyphIndex);
        EXPECT_EQ(h.width, g.width);
        // Coverage bytes must match exactly, not only the metrics.
        EXPECT_EQ(boxPixels(*r, h), boxPixels(*d, g));
    }
    // The quads are the same.
    d->setupVertex();
    r->setupVertex();
    ASSERT_EQ(r->vertices().size(), d->vertices().size());
    for (size_t i = 0; i < d->vertices().size(); ++i) {
        EXPECT_FLOAT_EQ(r->vertices()[i].x, d->vertices()[i].x);
        EXPECT_FLOAT_EQ(r->vertices()[i].y, d->vertices()[i].y);
    }
    // The drawer never writes a pack into the record.
    OvTextInfo back;
    remote.getTextInfo(back);
    EXPECT_TRUE(back.glyphs.empty());
    EXPECT_EQ(back.text, text);
}

TEST(GlyphPackTest, RefusedPacksAreIgnored) {
    // Line height 20 in 16.16 fixed point, then zero glyphs and zero kernings: a complete 12-byte
    // body.
    const std::vector<uint8_t> body = bodyOf({20u << 16, 0, 0});
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not base64 of anything", "!!"},
        {"length field only", packOf({}, 0).substr(0, 4)},
        {"stated length 0", packOf(body, 0)},
        {"stated length too large", packOf(body, 0xFFFFFFFFu)},
        {"stated length above the cap", packOf(body, OvGlyphPack::kMaxUnpackedBytes + 1)},
        {"stated length beyond what zlib can inflate", packOf(body, 1u << 20)},
        {"stated length shorter than the body", packOf(body, 8)},
        {"stated length longer than the body", packOf(body, 16)},
        {"truncated zlib stream", packOf(body, 12, 3)},
    };
    std::vector<uint8_t> out;
    // Control case: a stated length of 12 matches the body, so it unpacks back to it.
    ASSERT_TRUE(OvGlyphPack::unpack(packOf(body, 12), out));
    EXPECT_EQ(out, body);
    for (const auto& c : cases) {
        EXPECT_FALSE(OvGlyphPack::unpack(c.text, out)) << c.name;
        // A refused pack leaves out empty, even though the previous call had filled it.
        EXPECT_TRUE(out.empty()) << c.name;
    }

    // A text shape then draws from its local fonts.
    TextCanvas canvas;
    auto shape = canvas.shape(0, 0, 300, 0);
    // Stated length 16 is refused, so the shape falls back to the canvas's local font and still
    // lays out 'a'.
    shape->setTextInfo(infoOf("ab", 20, packOf(body, 16)));
    EXPECT_TRUE(shape->textDrawer()->glyphsReady());
    EXPECT_GT(shape->textDrawer()->glyphs().at('a').advance, 0);
}

TEST(GlyphPackTest, ReadingStopsAtTheFirstFailedRead) {
    std::vector<uint32_t> seen;
    auto onGlyph = [&](const OvGlyphPackGlyph& g) { seen.push_back(g.codePoint); };
    // Kerning values are offset by 0x10000 so they cannot be taken for a code point; 64 is
    // recorded as 0x10040.
    auto onKerning = [&](const OvGlyphPackKerning& k) { seen.push_back(0x10000 + static_cast<uint32_t>(k.kerning)); };
    uint32_t lineHeight = 0;
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        bool complete;
        std::vector<uint32_t> seen;
    } cases[] = {
        {"complete", bodyOf({7u << 16, 2, 1, 'a', 0, 3, 'b', 0, 4, 3, 4, 64}), true, {'a', 'b', 0x10040}},
        {"more glyphs announced than held", bodyOf({7u << 16, 1000000, 0, 'a', 0, 3}), false, {'a'}},
        {"more kernings announced than held", bodyOf({7u << 16, 0, 0xFFFFFFFFu, 1, 2, 64, 1, 2}), false, {0x10040}},
        {"outline longer than what is left", bodyOf({7u << 16, 2, 0, 'a', 0, 3, 'b', 0xFFFFFFF0u, 4, 5}), false, {'a'}},
        {"outline one byte too long", bodyOf({7u << 16, 1, 0, 'a', 5, 0x01020304}), false, {}},
        {"header cut", bodyOf({7u << 16, 1}), false, {}},
    };
    // As the complete case reads it: line height, glyph count, kerning count, then per glyph a
    // code point, outline byte length, outline bytes and glyph index, then per kerning two glyph
    // indices and a value. Each failing case keeps only what was reported before the first read
    // that ran out of bytes.
    for (auto& c : cases) {
        seen.clear();
        EXPECT_EQ(OvGlyphPack::read(c.body, lineHeight, onGlyph, onKerning), c.complete) << c.name;
        EXPECT_EQ(seen, c.seen) << c.name;
    }
    // Every case carries 7 << 16 as its first word, and the shared variable holds that after the
    // loop.
    EXPECT_EQ(lineHeight, 7u << 16);
}

TEST(GlyphPackTest, HostilePacksStayWithinTheTextsNeeds) {
    // One real outline, repeated thousands of times, plus entries for code points the text lacks.
    TextCanvas sender;
    auto local = sender.shape(0, 0, 300, 0);
    local->setTextInfo(infoOf("a", 20, ""));
    const std::vector<uint8_t> outline = local->textDrawer()->localOutline('a');
    ASSERT_FALSE(outline.empty());
    std::vector<OvGlyphPackGlyph> glyphs;
    for (uint32_t i = 0; i < 5000; ++i) {
        // Even i repeats 'a'; odd i gives code points from 0x4E01 upward that "aaaa" never uses,
        // all with the same outline and glyph index 68.
        const uint32_t c = i % 2 == 0 ? 'a' : 0x4E00 + i;
        glyphs.push_back({c, outline.data(), static_cast<uint32_t>(outline.size()), 68});
    }
    // 5000 copies of one kerning pair on glyph index 68, adjusting by -64.
    std::vector<OvGlyphPackKerning> kernings(5000, OvGlyphPackKerning{68, 68, -64});
    kernings.push_back({68, 12345, -64});  // a pair with a glyph the pack does not hold
    const std::string pack = OvGlyphPack::write(1u << 30, glyphs, kernings);  // line height 16384 px
    ASSERT_FALSE(pack.empty());

    TextCanvas receiver;
    auto remote = receiver.shape(0, 0, 300, 0);
    remote->setTextInfo(infoOf("aaaa", 20, pack));
    auto* r = remote->textDrawer();
    // Of the 5000 entries only the code point the text uses is kept.
    EXPECT_EQ(r->glyphs().size(), 1u);
    ASSERT_NE(r->glyphs().at('a').bitmap, nullptr);
    EXPECT_EQ(r->glyphBytes(), r->glyphs().at('a').bitmap->coverage.size());  // kept once
    remote->setTextInfo(infoOf("aaaa", 20, pack));  // the same pack again replaces, never adds
    EXPECT_EQ(r->glyphBytes(), r->glyphs().at('a').bitmap->coverage.size());
    // Duplicate pairs collapse to one, and the pair naming index 12345 is not kept.
    EXPECT_EQ(r->kerning().size(), 1u);
    // Despite the huge line height, "aaaa" still lays out as a single row.
    EXPECT_EQ(r->rows().size(), 1u);
}
