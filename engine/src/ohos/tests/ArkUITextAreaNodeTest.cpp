// The text area node: text, content rectangle, the text format as attributes, and growth with its
// content inside its parent, with the test thread as the strict UI thread.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ohos/OrvaneArkUITextAreaNode.h"
#include "ohos/tests/NodeTestKit.h"

namespace {

using nodetest::NodeTest;
namespace arkui = zv::platform::arkui;

// TearDown releases the text area, then the parent, before NodeTest::TearDown. The base check
// compares live nodes with the count at SetUp, so both wrappers must be gone by then.
class TextAreaTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        // A stack node gives the text area a parent whose width growth can be limited to.
        parent = std::make_shared<OrvaneArkUINode>(api, ARKUI_NODE_STACK);
        text = std::make_shared<OrvaneArkUITextAreaNode>(api);
    }
    void TearDown() override {
        text.reset();
        parent.reset();
        NodeTest::TearDown();
    }

    std::shared_ptr<OrvaneArkUINode> parent;
    std::shared_ptr<OrvaneArkUITextAreaNode> text;
};

TEST_F(TextAreaTest, IsMadeWithoutPaddingOrRoundedCorners) {
    // Construction writes four zero padding values and a zero border radius.
    EXPECT_EQ(floats(text->GetHandle(), NODE_PADDING), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(floats(text->GetHandle(), NODE_BORDER_RADIUS), std::vector<float>{0});
    EXPECT_EQ(arkui::nodeType(text->GetHandle()), ARKUI_NODE_TEXT_AREA);
}

TEST_F(TextAreaTest, TextTypedAfterItWasSetReadsBackWhole) {
    EXPECT_EQ(text->GetTextContent(), "");
    text->SetTextContent("ab");
    // GetTextContent returns the appended text, so it reads the platform node's current text
    // rather than a copy of what SetTextContent stored.
    arkui::typeText(text->GetHandle(), "c\xC3\xA9");  // the change event is not one it listens to
    EXPECT_EQ(text->GetTextContent(), "abc\xC3\xA9");
}

TEST_F(TextAreaTest, TheContentRectangleIsWhatThePlatformReported) {
    const OvRect none = text->GetContentRect();
    // Before any content size report, all four fields are zero, so their sum is zero.
    EXPECT_EQ(none.x + none.y + none.width + none.height, 0.0f);
    // The call returns true when the content size event was delivered to the node.
    ASSERT_TRUE(arkui::changeContentSize(text->GetHandle(), 120, 40));
    const OvRect r = text->GetContentRect();
    EXPECT_EQ(r.width, 120.0f);
    EXPECT_EQ(r.height, 40.0f);
}

// One growth scenario: parent width, the text area's x and starting height, the reported content
// size, and the expected width and height afterwards.
struct GrowCase {
    const char* name;
    float parentWidth;  // 0: the parent has no width
    float x;
    float height;
    float contentWidth;
    float contentHeight;
    float width;  // 0: the width is left unset
    float newHeight;
};

class TextAreaGrowth : public TextAreaTest, public ::testing::WithParamInterface<GrowCase> {};

TEST_P(TextAreaGrowth, FollowsItsContentUpToTheParentsRightEdgeAndOnlyGrowsInHeight) {
    const GrowCase& c = GetParam();
    // When parentWidth is 0, SetWidth is skipped, leaving the parent without a width.
    if (c.parentWidth > 0) parent->SetWidth(c.parentWidth);
    parent->AttachChild(text);
    text->SetPosition(c.x, 0);
    text->SetHeight(c.height);
    ASSERT_TRUE(arkui::changeContentSize(text->GetHandle(), c.contentWidth, c.contentHeight));
    EXPECT_EQ(text->GetWidth(), c.width);
    EXPECT_EQ(text->GetHeight(), c.newHeight);
}

// StopsAtTheParentsEdge: content 500 from x 300 in a 600 parent is clamped to 600-300=300, and
// height 50 stays because 40 is smaller. FitsInside: width 200, and height grows from 50 to 60.
// ParentWithoutWidth: the width stays unset (reads 0). EndsAtTheEdge: 100+500=600 exactly, so
// width 500.
INSTANTIATE_TEST_SUITE_P(Cases, TextAreaGrowth,
                         ::testing::Values(GrowCase{"StopsAtTheParentsEdge", 600, 300, 50, 500, 40, 300, 50},
                                           GrowCase{"FitsInside", 600, 300, 50, 200, 60, 200, 60},
                                           GrowCase{"ParentWithoutWidth", 0, 300, 50, 500, 40, 0, 50},
                                           GrowCase{"EndsAtTheEdge", 600, 100, 50, 500, 50, 500, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sizes that are negative or not finite, and size events without values, change nothing.
TEST_F(TextAreaTest, UnusableContentSizesLeaveTheSizeAsItWas) {
    parent->SetWidth(600);
    parent->AttachChild(text);
    text->SetWidth(100);
    text->SetHeight(50);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (auto [w, h] : {std::pair{nan, 60.0f}, std::pair{200.0f, nan}, std::pair{inf, 60.0f}, std::pair{200.0f, inf},
                        std::pair{-5.0f, 60.0f}, std::pair{200.0f, -60.0f}}) {
        // The event is still delivered (true); only the size update is skipped.
        ASSERT_TRUE(arkui::changeContentSize(text->GetHandle(), w, h));
        EXPECT_EQ(text->GetWidth(), 100.0f) << w << "x" << h;
        EXPECT_EQ(text->GetHeight(), 50.0f) << w << "x" << h;
    }
    // A content size event carrying no values is delivered, but it must not change the width or
    // height either.
    ASSERT_TRUE(arkui::dispatchNodeEvent(text->GetHandle(), NODE_TEXT_AREA_ON_CONTENT_SIZE_CHANGE, {}));
    EXPECT_EQ(text->GetWidth(), 100.0f);
    EXPECT_EQ(text->GetHeight(), 50.0f);
}

struct StyleCase {
    uint32_t style;
    int32_t italic;
    int32_t weight;
};

TEST_F(TextAreaTest, StylesAreWrittenAsFontStyleAndWeightAndReadBack) {
    // Bit 0x1000 turns the font style item from 0 to 1, and bit 0x2000 turns the weight item from
    // 10 to 11. 0x3000 sets both.
    for (const StyleCase& c : {StyleCase{0x0000, 0, 10}, StyleCase{0x1000, 1, 10}, StyleCase{0x2000, 0, 11},
                               StyleCase{0x3000, 1, 11}}) {
        OvTextFormat format;
        format.style = static_cast<OvFontStyle>(c.style);
        format.size = 18;
        text->SetTextFormat(format);
        EXPECT_EQ(ints(text->GetHandle(), NODE_FONT_STYLE), std::vector<int32_t>{c.italic}) << c.style;
        EXPECT_EQ(ints(text->GetHandle(), NODE_FONT_WEIGHT), std::vector<int32_t>{c.weight}) << c.style;
        EXPECT_EQ(floats(text->GetHandle(), NODE_FONT_SIZE), std::vector<float>{18}) << c.style;
        // Reading back rebuilds the style bits and size from the written attributes.
        const OvTextFormat back = text->GetTextFormat();
        EXPECT_EQ(static_cast<uint32_t>(back.style), c.style);
        EXPECT_EQ(back.size, 18u);
    }
}

// One colour case: an input OvColor in r,g,b,a order and the ARGB value expected in
// NODE_FONT_COLOR.
struct ColourCase {
    const char* name;
    OvColor colour;
    uint32_t argb;
};

class TextAreaColour : public TextAreaTest, public ::testing::WithParamInterface<ColourCase> {};

// The colour is packed with clamped channels, written as the font colour and read back from it,
// whatever the platform's foreground colour holds.
TEST_P(TextAreaColour, IsWrittenAsTheFontColourAndReadBackFromIt) {
    OvTextFormat format;
    format.color = GetParam().colour;
    text->SetTextFormat(format);
    EXPECT_EQ(u32s(text->GetHandle(), NODE_FONT_COLOR), std::vector<uint32_t>{GetParam().argb});
    // A different colour is written to NODE_FOREGROUND_COLOR so that reading it back proves
    // GetTextFormat reads the font colour instead.
    ArkUI_NumberValue other[1];
    other[0].u32 = 0xFF0000FFu;
    ArkUI_AttributeItem item{other, 1, nullptr, nullptr};
    api->setAttribute(text->GetHandle(), NODE_FOREGROUND_COLOR, &item);
    const OvColor back = text->GetTextFormat().color;
    const uint32_t a = GetParam().argb;
    // Each channel is compared as its byte divided by 255, so the round trip loses only byte
    // rounding.
    EXPECT_FLOAT_EQ(back.a, static_cast<float>(a >> 24) / 255.0f);
    EXPECT_FLOAT_EQ(back.r, static_cast<float>((a >> 16) & 0xff) / 255.0f);
    EXPECT_FLOAT_EQ(back.g, static_cast<float>((a >> 8) & 0xff) / 255.0f);
    EXPECT_FLOAT_EQ(back.b, static_cast<float>(a & 0xff) / 255.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextAreaColour,
    ::testing::Values(ColourCase{"OpaqueRed", {1, 0, 0, 1}, 0xFFFF0000u},
                      ColourCase{"Mixed", {0.2f, 0.4f, 0.6f, 0.8f}, 0xCC336699u},
                      ColourCase{"OutOfRangeAndNaN", {2, std::nanf(""), -1, 3}, 0xFFFF0000u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextAreaTest, AFormatNeverWrittenReadsBackAsZero) {
    // With nothing ever written, style, size and even the colour's alpha read back as zero.
    const OvTextFormat back = text->GetTextFormat();
    EXPECT_EQ(static_cast<uint32_t>(back.style), 0u);
    EXPECT_EQ(back.size, 0u);
    EXPECT_EQ(back.color.a, 0.0f);
}

}  // namespace
