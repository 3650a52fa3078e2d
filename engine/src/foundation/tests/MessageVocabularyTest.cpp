/*
 * Checks the conversions between message words and engine values: shape types, small enums, cursor
 * kinds, packed RGBA colours and share annotation ids. Each from/to pair is tested in both
 * directions. Tables list values that round-trip, values that write an empty or "unknown" word,
 * and words that fall back to a fixed default. Matching is exact and case-sensitive throughout, so
 * capitalised or padded words never match.
 */
#include "foundation/MessageVocabulary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace orvane;

TEST(MessageVocabularyTest, ShapeTypeWordsBothWays) {
    struct Case {
        uint32_t value;
        const char* written;
        uint32_t readBack;
    };
    // Not every value round-trips. 11 writes "eraser2" but reads back as 1. 22 and 23 write "pen",
    // which reads back as 4. Unassigned values such as 0, 10, 18 and 24 write "unknown".
    const Case cases[] = {
        {4, "pen", 4},        {5, "line", 5},         {6, "rect", 6},       {7, "ellipse", 7},
        {8, "image", 8},      {9, "text", 9},         {11, "eraser2", 1},   {12, "eraser", 12},
        {13, "arrow", 13},    {14, "polyline", 14},   {15, "polygon", 15},  {16, "arc", 16},
        {17, "curve", 17},    {19, "video", 19},      {20, "audio", 20},    {21, "stamp", 21},
        {22, "pen", 4},       {23, "pen", 4},         {1, "unknown", 1},    {10, "unknown", 1},
        {18, "unknown", 1},   {0, "unknown", 1},      {24, "unknown", 1},
    };
    for (const Case& c : cases) {
        const std::string word = fromShapeType(static_cast<OvWbDrawType>(c.value));
        EXPECT_EQ(word, c.written) << c.value;
        EXPECT_EQ(toShapeType(word), c.readBack) << word;
    }
    // No trimming or case folding: "Pen", "pen " and the empty word are all unknown.
    EXPECT_EQ(toShapeType("Pen"), kOvDrawUnknown);
    EXPECT_EQ(toShapeType("pen "), kOvDrawUnknown);
    EXPECT_EQ(toShapeType(""), kOvDrawUnknown);
}

// Each enumeration: {value, word} pairs that round-trip, a value that writes `badWrite`, and a word
// that reads as the default.
TEST(MessageVocabularyTest, SmallEnumerationsBothWays) {
    for (auto [value, word] : {std::pair{1u, "start"}, {2u, "stop"}, {3u, "addpage"}, {4u, "delpage"}, {5u, "selpage"}}) {
        EXPECT_EQ(fromWbCtrlType(static_cast<OrvaneWbCtrlType>(value)), word);
        EXPECT_EQ(toWbCtrlType(word), value);
    }
    // Next and previous page both write "selpage", which reads back as the select-page value 5.
    EXPECT_EQ(fromWbCtrlType(kOrvaneWbCtrlNextPage), "selpage");
    EXPECT_EQ(fromWbCtrlType(kOrvaneWbCtrlPrevPage), "selpage");
    EXPECT_EQ(fromWbCtrlType(static_cast<OrvaneWbCtrlType>(0)), "");
    EXPECT_EQ(fromWbCtrlType(static_cast<OrvaneWbCtrlType>(8)), "");
    // Unmatched control words read as 0, not as any named command.
    EXPECT_EQ(toWbCtrlType("Start"), 0u);

    for (auto [value, word] : {std::pair{1u, "none"}, {2u, "color"}, {3u, "color_border"}}) {
        EXPECT_EQ(fromFillType(static_cast<OvFillType>(value)), word);
        EXPECT_EQ(toFillType(word), value);
    }
    EXPECT_EQ(fromFillType(static_cast<OvFillType>(0)), "");
    // Each enum has its own fallback for unknown words: none for fill, normal for order, normal
    // for font style and butt for line cap.
    EXPECT_EQ(toFillType("colour"), kOvFillNone);

    for (auto [value, word] : {std::pair{0u, "bg"}, {1u, "back"}, {2u, "normal"}, {3u, "front"}}) {
        EXPECT_EQ(fromOrderType(static_cast<OvOrderType>(value)), word);
        EXPECT_EQ(toOrderType(word), value);
    }
    EXPECT_EQ(fromOrderType(static_cast<OvOrderType>(4)), "");
    EXPECT_EQ(toOrderType("top"), kOvOrderNormal);

    for (auto [value, word] : {std::pair{0u, "normal"}, {0x1000u, "italic"}, {0x2000u, "bold"}, {0x3000u, "bold_italic"}}) {
        EXPECT_EQ(fromFontStyle(static_cast<OvFontStyle>(value)), word);
        EXPECT_EQ(toFontStyle(word), value);
    }
    // Font styles match exact values, not bits, so 0x1001 writes nothing.
    EXPECT_EQ(fromFontStyle(static_cast<OvFontStyle>(0x1001)), "");
    EXPECT_EQ(toFontStyle("Bold"), kOvFontNormal);

    for (auto [value, word] : {std::pair{0u, "butt"}, {1u, "round"}, {2u, "square"}}) {
        EXPECT_EQ(fromLineCap(static_cast<OvLineCap>(value)), word);
        EXPECT_EQ(toLineCap(word), value);
    }
    EXPECT_EQ(fromLineCap(static_cast<OvLineCap>(3)), "");
    EXPECT_EQ(toLineCap("flat"), kOvCapButt);

    for (auto [value, word] : {std::pair{1u, "draw"}, {2u, "select"}, {3u, "erase"}, {4u, "text"}, {5u, "polygon"}}) {
        EXPECT_EQ(fromCursorType(static_cast<OrvaneCursorType>(value)), word);
        EXPECT_EQ(toCursorType(std::string(word)), value);
    }
    EXPECT_EQ(fromCursorType(kOrvaneCursorNone), "none");
    // "none" is written for kOrvaneCursorNone but does not read back as it; it reads as select,
    // like any other unknown word.
    EXPECT_EQ(toCursorType(std::string("none")), kOrvaneCursorSelect);
    EXPECT_EQ(toCursorType(std::string("pen")), kOrvaneCursorSelect);
    EXPECT_EQ(fromCursorType(static_cast<OrvaneCursorType>(6)), "");

    for (auto [value, word] : {std::pair{0, "left"}, {1, "center"}, {2, "right"}}) {
        EXPECT_EQ(fromAlign(static_cast<OrvaneAlign>(value)), word);
        EXPECT_EQ(toAlign(word), value);
    }
    EXPECT_EQ(fromAlign(static_cast<OrvaneAlign>(-1)), "");
    EXPECT_EQ(toAlign("Right"), kOrvaneAlignLeft);

    // Unknown clear-request words, including "All" and the empty word, read as 3.
    for (auto [word, value] : {std::pair{"all", 0u}, {"others", 1u}, {"self", 2u}, {"All", 3u}, {"", 3u}}) {
        EXPECT_EQ(toClearReqType(word), value) << word;
    }
}

TEST(MessageVocabularyTest, CursorKindOfEveryTool) {
    // Cursor values follow the table above: 1 draw, 2 select, 3 erase, 4 text, 5 polygon. So pens
    // draw, shape tools use polygon, text uses text, erasers erase, and media, images and
    // out-of-range tools select.
    const uint32_t expected[] = {
        // 0..3: out of range
        2, 2, 2, 2,
        // 4 pen, 5 line, 6 rect, 7 ellipse, 8 image, 9 text, 10 11 12 erasers
        1, 5, 5, 5, 2, 4, 3, 3, 3,
        // 13 arrow .. 17 curve, 18 laser image, 19 video, 20 audio, 21 stamp, 22, 23 pens
        5, 5, 5, 5, 5, 2, 2, 2, 5, 1, 1,
        // 24, 25: out of range
        2, 2,
    };
    for (uint32_t tool = 0; tool < std::size(expected); ++tool) {
        EXPECT_EQ(toCursorType(static_cast<OvWbDrawType>(tool)), expected[tool]) << tool;
    }
    // Very large tool values also fall back to select.
    EXPECT_EQ(toCursorType(static_cast<OvWbDrawType>(0xFFFFFFFFu)), kOrvaneCursorSelect);
}

TEST(MessageVocabularyTest, ColoursPackAsRgba) {
    // Packed as 0xRRGGBBAA, with each byte divided by 255: 0x80 alpha gives 128/255.
    const OvColor c = toColor(0xFF000080u);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    EXPECT_EQ(fromColor(c), 0xFF000080u);
    // 0.5 × 255 = 127.5 packs to 0x7F, so the half is dropped rather than rounded up.
    EXPECT_EQ(fromColor({0.5f, 0.5f, 0.5f, 1.0f}), 0x7F7F7FFFu);
    for (uint32_t packed : {0x00000000u, 0xFFFFFFFFu, 0x12345678u, 0x80FF01FEu, 0xDEADBEEFu}) {
        EXPECT_EQ(fromColor(toColor(packed)), packed) << std::hex << packed;
    }
}

// Out-of-range components saturate their own byte; they never carry into the next channel.
TEST(MessageVocabularyTest, ColourComponentsAreClampedBeforePacking) {
    struct Case {
        OvColor color;
        uint32_t packed;
    };
    // Worked cases: 2.0 and 1e30 give 0xFF, while -0.1, -1e30 and -infinity give 0. NaN gives 0,
    // so {NaN, 1, NaN, 1} packs to 0x00FF00FF.
    const Case cases[] = {
        {{2.0f, 0.0f, 0.0f, 0.0f}, 0xFF000000u},
        {{0.0f, 1.5f, 0.0f, 0.0f}, 0x00FF0000u},
        {{0.0f, 0.0f, 0.0f, 3.0f}, 0x000000FFu},
        {{-1.0f, 0.5f, -0.1f, 1.0f}, 0x007F00FFu},
        {{1e30f, -1e30f, INFINITY, -INFINITY}, 0xFF00FF00u},
        {{NAN, 1.0f, NAN, 1.0f}, 0x00FF00FFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromColor(c.color), c.packed) << std::hex << c.packed;
    }
}

TEST(MessageVocabularyTest, ShareAnnotationIds) {
    std::string rest = "untouched";
    // On a match, rest receives whatever follows the dashed prefix, which may be empty.
    EXPECT_TRUE(isShareAnnotationId("lumo-annotation-share-", rest));
    EXPECT_EQ(rest, "");
    EXPECT_TRUE(isShareAnnotationId("lumo-annotation-share-42", rest));
    EXPECT_EQ(rest, "42");
    rest = "untouched";
    // A missing dash, a different case or an empty id is rejected, and rest keeps its old value.
    EXPECT_FALSE(isShareAnnotationId("lumo-annotation-share", rest));
    EXPECT_FALSE(isShareAnnotationId("Lumo-annotation-share-42", rest));
    EXPECT_FALSE(isShareAnnotationId("", rest));
    EXPECT_EQ(rest, "untouched");
}

}  // namespace
