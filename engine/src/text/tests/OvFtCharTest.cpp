#include "text/OvFtChar.h"
#include "text/OvFtFont.h"
#include "text/OvFtFontFactory.h"
#include "text/OvFtFontManager.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A face opened straight through FreeType, to compute expectations without the font classes.
class RawFace {
public:
    RawFace(const std::string& path, uint32_t size) {
        EXPECT_EQ(FT_Init_FreeType(&library_), 0);
        EXPECT_EQ(FT_New_Face(library_, path.c_str(), 0, &face_), 0) << path;
        FT_F26Dot6 charSize = static_cast<FT_F26Dot6>(size) * 64;
        EXPECT_EQ(FT_Set_Char_Size(face_, charSize, charSize, 160, 160), 0);
    }
    ~RawFace() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FT_GlyphSlot load(wchar_t c) {
        EXPECT_EQ(FT_Load_Char(face_, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT), 0);
        return face_->glyph;
    }
    FT_GlyphSlot render(wchar_t c) {
        FT_GlyphSlot slot = load(c);
        EXPECT_EQ(FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL), 0);
        return slot;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

void putBigEndian(Bytes& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// The record of the glyph in the slot, built field by field from FreeType's outline. The char
// keeps a copy whose arrays it owns, so its flags carry the owner bit.
Bytes recordFromSlot(FT_GlyphSlot slot) {
    const FT_Outline& o = slot->outline;
    Bytes r;
    putBigEndian(r, static_cast<uint32_t>((o.flags & ~FT_OUTLINE_OWNER) | FT_OUTLINE_OWNER), 4);
    putBigEndian(r, static_cast<uint16_t>(o.n_contours), 2);
    putBigEndian(r, static_cast<uint16_t>(o.n_points), 2);
    for (int i = 0; i < o.n_contours; ++i) {
        putBigEndian(r, static_cast<uint16_t>(o.contours[i]), 2);
    }
    for (int i = 0; i < o.n_points; ++i) {
        putBigEndian(r, static_cast<uint64_t>(o.points[i].x), 2);
        putBigEndian(r, static_cast<uint64_t>(o.points[i].y), 2);
        putBigEndian(r, static_cast<uint8_t>(o.tags[i]), 1);
    }
    putBigEndian(r, static_cast<uint32_t>(slot->advance.x >> 6), 4);
    return r;
}

bool coordinatesFitInt16(FT_GlyphSlot slot) {
    for (int i = 0; i < slot->outline.n_points; ++i) {
        const FT_Vector& p = slot->outline.points[i];
        if (p.x < INT16_MIN || p.x > INT16_MAX || p.y < INT16_MIN || p.y > INT16_MAX) {
            return false;
        }
    }
    return true;
}

// Rows of a coverage bitmap, without the padding of its pitch.
std::vector<Bytes> rowsOf(const uint8_t* pixels, uint32_t width, uint32_t rows, int pitch) {
    std::vector<Bytes> out;
    for (uint32_t y = 0; y < rows; ++y) {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        out.emplace_back(row, row + width);
    }
    return out;
}

// A hand-made outline record.
struct Record {
    int32_t flags = FT_OUTLINE_OWNER;
    int16_t contours = 0;
    int16_t points = 0;
    std::vector<int16_t> ends;
    std::vector<std::array<int16_t, 3>> pts;  // x, y, tag
    int32_t advance = 0;

    Bytes bytes() const {
        Bytes r;
        putBigEndian(r, static_cast<uint32_t>(flags), 4);
        putBigEndian(r, static_cast<uint16_t>(contours), 2);
        putBigEndian(r, static_cast<uint16_t>(points), 2);
        for (int16_t e : ends) putBigEndian(r, static_cast<uint16_t>(e), 2);
        for (const auto& p : pts) {
            putBigEndian(r, static_cast<uint16_t>(p[0]), 2);
            putBigEndian(r, static_cast<uint16_t>(p[1]), 2);
            putBigEndian(r, static_cast<uint8_t>(p[2]), 1);
        }
        putBigEndian(r, static_cast<uint32_t>(advance), 4);
        return r;
    }
};

// Two closed on-curve contours, a square (4 points) and a hexagon (6 points), in 26.6 units.
Record twoContours() {
    Record r;
    r.contours = 2;
    r.points = 10;
    r.ends = {3, 9};
    r.pts = {{0, 0, 1}, {640, 0, 1}, {640, 640, 1}, {0, 640, 1},
             {1000, 300, 1}, {1150, 40, 1}, {1450, 40, 1}, {1600, 300, 1}, {1450, 560, 1}, {1150, 560, 1}};
    r.advance = 27;
    return r;
}

class OvFtCharTest : public ::testing::Test {
protected:
    OvFtChar* externalChar(wchar_t c) {
        OvFtFont* external = factory_.getFont(kOvFontFamilyExternal);
        EXPECT_NE(external, nullptr);
        return external ? external->getFtChar(c) : nullptr;
    }

    OvFtFontFactory factory_;
};

struct GlyphCase {
    const char* name;
    const std::string* fontPath;
    wchar_t codePoint;
    uint32_t size;
};

const GlyphCase kGlyphCases[] = {
    {"latin a", &fonttest::kDejaVuSansPath, L'a', 20},
    {"latin g", &fonttest::kDejaVuSansPath, L'g', 33},
    {"at sign", &fonttest::kDejaVuSansPath, L'@', 12},
    {"ideograph zhong", &fonttest::kNotoPath, L'\u4E2D', 20},
    {"ideograph yong", &fonttest::kNotoPath, L'\u6C38', 48},
    {"ideographic full stop", &fonttest::kNotoPath, L'\u3002', 20},
    {"space", &fonttest::kDejaVuSansPath, L' ', 20},
    // At this size the 26.6 coordinates exceed 16 bits and are kept to their low 16 bits.
    {"large ideograph", &fonttest::kNotoPath, L'\u6C38', 300},
};

// The record a local glyph writes matches, byte for byte, the record computed from FreeType's
// own outline of the same glyph.
TEST_F(OvFtCharTest, OutlineRecordMatchesFreeTypeOutline) {
    for (const GlyphCase& c : kGlyphCases) {
        SCOPED_TRACE(c.name);
        RawFace raw(*c.fontPath, c.size);
        Bytes expected = recordFromSlot(raw.load(c.codePoint));
        if (c.size == 300) {
            EXPECT_FALSE(coordinatesFitInt16(raw.load(c.codePoint)));
        }

        fonttest::FtLibrary library;
        std::recursive_mutex lock;
        OvFtFont font(lock);
        ASSERT_TRUE(font.init(library.handle, c.fontPath->c_str()));
        font.setFontSize(c.size);
        uint32_t glyphIndex = 0;
        OvFtChar* ch = font.loadFtChar(c.codePoint, glyphIndex);
        ASSERT_NE(ch, nullptr);
        Bytes record;
        uint32_t len = 0;
        EXPECT_EQ(ch->getCharOutline(record, len), 0);
        EXPECT_EQ(len, record.size());
        EXPECT_EQ(record, expected);
    }
}

// A glyph rebuilt from a received record renders exactly as FreeType renders the glyph itself.
TEST_F(OvFtCharTest, GlyphFromReceivedOutlineRendersLikeFreeType) {
    for (const GlyphCase& c : kGlyphCases) {
        if (c.size == 300) {
            continue;  // truncated coordinates describe a different shape
        }
        SCOPED_TRACE(c.name);
        RawFace raw(*c.fontPath, c.size);
        Bytes record = recordFromSlot(raw.load(c.codePoint));
        FT_GlyphSlot rendered = raw.render(c.codePoint);

        OvFtChar* ch = externalChar(c.codePoint);
        ASSERT_NE(ch, nullptr);
        ASSERT_EQ(ch->setCharOutline(record.data(), static_cast<uint32_t>(record.size())), 0);
        OvCharBitmapInfo info;
        EXPECT_EQ(ch->getCharInfo(info), 0);

        const FT_Bitmap& bm = rendered->bitmap;
        EXPECT_EQ(info.width, bm.width);
        EXPECT_EQ(info.rows, bm.rows);
        EXPECT_EQ(info.left, rendered->bitmap_left);
        EXPECT_EQ(info.top, rendered->bitmap_top);
        EXPECT_EQ(info.advance, rendered->advance.x >> 6);
        if (bm.rows > 0) {
            EXPECT_EQ(rowsOf(info.pixels, info.width, info.rows, info.pitch),
                      rowsOf(bm.buffer, bm.width, bm.rows, bm.pitch));
        }
    }
}

TEST_F(OvFtCharTest, TwoContoursAndTenPointsMake66BytesAndRender) {
    Bytes record = twoContours().bytes();
    ASSERT_EQ(record.size(), 66u);
    OvFtChar* ch = externalChar(L'x');
    ASSERT_NE(ch, nullptr);
    ASSERT_EQ(ch->setCharOutline(record.data(), 66), 0);
    OvCharBitmapInfo info;
    ch->getCharInfo(info);
    EXPECT_EQ(info.width, 25u);  // 0 .. 1600 in 26.6 is 25 pixels
    EXPECT_EQ(info.rows, 10u);
    EXPECT_EQ(info.advance, 27);
    EXPECT_EQ(info.pixels[info.pitch * 5 + 5], 255);  // inside the square

    // The record's own outline copy stays empty: it writes back as a bare 12-byte record.
    Bytes back;
    uint32_t len = 0;
    EXPECT_EQ(ch->getCharOutline(back, len), 0);
    EXPECT_EQ(len, 12u);
    EXPECT_EQ(back.size(), 12u);
    EXPECT_EQ(Bytes(back.end() - 4, back.end()), (Bytes{0, 0, 0, 27}));
}

// The owner flag of the allocated outline is kept whatever the record says; if a record could
// clear it, FreeType would never free the outline's arrays (LeakSanitizer reports them).
TEST_F(OvFtCharTest, RecordCannotClearTheOwnerFlag) {
    Record r = twoContours();
    r.flags = 0;
    Bytes withoutOwner = r.bytes();
    Bytes withOwner = twoContours().bytes();

    OvFtChar* a = externalChar(L'a');
    OvFtChar* b = externalChar(L'b');
    ASSERT_EQ(a->setCharOutline(withoutOwner.data(), static_cast<uint32_t>(withoutOwner.size())), 0);
    ASSERT_EQ(b->setCharOutline(withOwner.data(), static_cast<uint32_t>(withOwner.size())), 0);
    OvCharBitmapInfo ia;
    OvCharBitmapInfo ib;
    a->getCharInfo(ia);
    b->getCharInfo(ib);
    EXPECT_EQ(rowsOf(ia.pixels, ia.width, ia.rows, ia.pitch), rowsOf(ib.pixels, ib.width, ib.rows, ib.pitch));
}

// Damaged or hostile records are refused before they reach the rasteriser, and leave the char
// empty but usable.
TEST_F(OvFtCharTest, InvalidRecordsAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    auto withRecord = [](auto change) {
        Record r = twoContours();
        change(r);
        return r.bytes();
    };
    Bytes valid = twoContours().bytes();
    std::vector<Case> cases = {
        {"shorter than the header", Bytes(valid.begin(), valid.begin() + 7)},
        {"negative contour count", withRecord([](Record& r) { r.contours = -1; })},
        {"negative point count", withRecord([](Record& r) { r.points = -3; })},
        {"one byte short of what the counts need", Bytes(valid.begin(), valid.end() - 1)},
        {"counts far beyond the length", withRecord([](Record& r) { r.points = 32767; })},
        {"contour ends decreasing", withRecord([](Record& r) { r.ends = {6, 3}; })},
        {"contour ends repeated", withRecord([](Record& r) { r.ends = {3, 3}; })},
        {"contour end beyond the points", withRecord([](Record& r) { r.ends = {3, 10}; })},
        {"negative contour end", withRecord([](Record& r) { r.ends = {-1, 9}; })},
        // These pass the record checks; FreeType's outline check refuses them.
        {"last contour ends before the last point", withRecord([](Record& r) { r.ends = {3, 8}; })},
        {"points without contours", withRecord([](Record& r) {
             r.contours = 0;
             r.ends.clear();
         })},
        // Passes both checks; the rasteriser refuses a contour that starts with a cubic control.
        {"contour starts with a cubic control point", withRecord([](Record& r) { r.pts[0][2] = 2; })},
    };

    OvFtChar* ch = externalChar(L'z');
    ASSERT_NE(ch, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fonttest::LogCapture log;
        ASSERT_EQ(ch->setCharOutline(valid.data(), static_cast<uint32_t>(valid.size())), 0);
        EXPECT_EQ(ch->setCharOutline(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), -2);
        OvCharBitmapInfo info;
        ch->getCharInfo(info);
        EXPECT_EQ(info.pixels, nullptr);
        EXPECT_EQ(info.width, 0u);
        EXPECT_EQ(info.rows, 0u);
        EXPECT_EQ(log.count("OvFtChar::setCharOutline", LS_ERROR), 1);
    }
    EXPECT_EQ(ch->setCharOutline(nullptr, 66), -2);
    ASSERT_EQ(ch->setCharOutline(valid.data(), static_cast<uint32_t>(valid.size())), 0);
}

TEST_F(OvFtCharTest, EmptyOutlineGivesEmptyBitmapWithAdvance) {
    Record r;
    r.advance = 9;
    Bytes record = r.bytes();
    ASSERT_EQ(record.size(), 12u);
    OvFtChar* ch = externalChar(L' ');
    ASSERT_EQ(ch->setCharOutline(record.data(), 12), 0);
    OvCharBitmapInfo info;
    ch->getCharBitmap(info);
    EXPECT_EQ(info.width, 0u);
    EXPECT_EQ(info.rows, 0u);
    EXPECT_EQ(info.advance, 9);
}

}  // namespace
