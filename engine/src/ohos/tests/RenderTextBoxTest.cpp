// The text tool in node mode: a press on the board's XComponent node opens a text box in the
// whiteboard's container node, sized and placed in virtual pixels from the press in pixels; the
// next press commits what was typed through the input controller's onTextDraw and closes the box.
// The test thread is the strict UI thread.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "input/tests/NullExternalController.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneArkUITextAreaNode.h"
#include "ohos/OrvaneArkUIWbNode.h"
#include "ohos/OrvaneArkUIXComponentNode.h"
#include "ohos/OrvaneWbRenderIds.h"
#include "ohos/OrvaneWhiteboardView.h"
#include "ohos/tests/NodeTestKit.h"
#include "ohos/tests/TouchTestKit.h"
#include "window_manager/display_control.h"

namespace {

using nodetest::NodeTest;
using touchtest::kDown;
using touchtest::kUp;
using touchtest::touchEvent;
namespace arkui = zv::platform::arkui;

struct TextDraw {
    OvTextFormat format;
    std::string text;
    size_t length = 0;
    OvRect rect;
};

// Hands out the text format of the tool and records the text shapes and unselects it is asked for.
class TextInput : public inputtest::NullExternalController {
public:
    OvTextFormat getTextFormat() override { return format; }
    int onTextDraw(OvTextFormat f, const char* text, size_t length, OvRect rect) override {
        calls.push_back("textDraw");
        draws.push_back({f, std::string(text, length), length, rect});
        return 0;
    }
    int onShapeUnselect() override {
        calls.push_back("unselect");
        return 0;
    }

    OvTextFormat format;
    std::vector<std::string> calls;
    std::vector<TextDraw> draws;
};

class RenderTextBox : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        content = arkui::createNodeContent();
        view = createOrvaneWhiteboardView(content, true, false);
        ASSERT_NE(view, nullptr);
        const std::string id = orvane::renderids::toNodeId(content);
        container = OrvaneWbRenderMgrOhos::instance()->getWbNode(id);
        board = OrvaneWbRenderMgrOhos::instance()->getXComponentNode(id);
        ASSERT_TRUE(container && board);
    }
    void TearDown() override {
        if (board) board->SetRender(nullptr);
        render.reset();
        container.reset();
        board.reset();
        destroyOrvaneWhiteboardView(view);
        arkui::disposeNodeContent(content);
        zv::platform::resetDisplay();
        NodeTest::TearDown();
    }

    // A render of the tree at the display density, with the text tool, as wide as given.
    void makeRender(int32_t dpi, uint32_t width) {
        zv::platform::setDisplayDensityDpi(dpi);
        render = std::make_shared<COrvaneWbRenderOhos>();
        ASSERT_EQ(render->initialize(content, OrvaneWbRenderProp{}, nullptr), 0);
        render->setExternalController(input);
        render->setRenderSize(width, 480);
        render->onShapeDrawTypeChanged(kOvDrawText);
        board->SetRender(render);
        input->calls.clear();  // what the tool change itself asked for
    }
    void press(OvPoint p) {
        board->DispatchTouchEvent(touchEvent({{0, kDown, p.x, p.y}}));
        board->DispatchTouchEvent(touchEvent({{0, kUp, p.x, p.y}}));
    }
    // The open text box: the container's child above the board and the overlay.
    std::shared_ptr<OrvaneArkUITextAreaNode> openBox() {
        const auto& children = container->GetChildren();
        if (children.size() != 3) return nullptr;
        return std::dynamic_pointer_cast<OrvaneArkUITextAreaNode>(children.back());
    }

    ArkUI_NodeContentHandle content = nullptr;
    OrvaneWhiteboardView* view = nullptr;
    std::shared_ptr<OrvaneArkUIWbNode> container;
    std::shared_ptr<OrvaneArkUIXComponentNode> board;
    std::shared_ptr<TextInput> input = std::make_shared<TextInput>();
    std::shared_ptr<COrvaneWbRenderOhos> render;
};

struct OpenCase {
    const char* name;
    int32_t dpi;
    uint32_t renderWidth;
    OvPoint press;
    uint32_t fontSize;
    std::vector<float> position;  // virtual pixels
    float height;                 // virtual pixels
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class TextBoxOpening : public RenderTextBox, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(TextBoxOpening, OpensWhereThePressLandsClampedToTheRendersWidth) {
    const OpenCase& c = GetParam();
    makeRender(c.dpi, c.renderWidth);
    input->format.size = c.fontSize;
    input->format.style = kOvFontBold;
    press(c.press);

    auto box = openBox();
    ASSERT_NE(box, nullptr);
    const ArkUI_NodeHandle h = box->GetHandle();
    EXPECT_EQ(floats(h, NODE_WIDTH), std::vector<float>{200});
    EXPECT_EQ(floats(h, NODE_HEIGHT), std::vector<float>{c.height});
    EXPECT_EQ(floats(h, NODE_POSITION), c.position);
    EXPECT_EQ(box->GetTextFormat().size, c.fontSize);
    EXPECT_EQ(box->GetTextFormat().style, kOvFontBold);
    EXPECT_TRUE(input->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxOpening,
    ::testing::Values(
        // At 320 dpi the box is 400 px wide: a press 10 px from the right edge opens it 400 px from it.
        OpenCase{"RightEdgeAt320Dpi", 320, 1280, {1270, 100}, 30, {440, 50}, 50},
        OpenCase{"InsideAt320DpiWithALargeFont", 320, 1280, {100, 300}, 120, {50, 150}, 60},
        OpenCase{"EndingExactlyAtTheEdgeAt320Dpi", 320, 1280, {880, 0}, 30, {440, 0}, 50},
        OpenCase{"RightEdgeAt160DpiMinimumHeight", 160, 640, {630, 20}, 10, {440, 20}, 50},
        // A render narrower than the box: the box starts at the left edge, not beyond it.
        OpenCase{"RenderNarrowerThanTheBox", 320, 300, {10, 10}, 30, {0, 5}, 50},
        // A display that reports no usable density counts as 160 dpi.
        OpenCase{"ZeroDensityCountsAs160Dpi", 0, 640, {630, 20}, 10, {440, 20}, 50},
        OpenCase{"NegativeDensityCountsAs160Dpi", -320, 640, {100, 20}, 100, {100, 20}, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTextBox, TheNextPressCommitsTheTypedTextThroughOnTextDrawAndClosesTheBox) {
    makeRender(320, 1280);
    input->format.size = 48;
    input->format.style = kOvFontBoldItalic;
    input->format.color = {1, 0, 0, 1};
    press({1270, 100});
    auto box = openBox();
    ASSERT_NE(box, nullptr);
    const std::string typed = "Hi \xC3\xA9";
    arkui::typeText(box->GetHandle(), typed);  // the box listens for no change event
    ASSERT_TRUE(arkui::changeContentSize(box->GetHandle(), 120, 40));
    box.reset();

    press({20, 30});  // anywhere
    EXPECT_EQ(input->calls, (std::vector<std::string>{"textDraw", "unselect"}));
    ASSERT_EQ(input->draws.size(), 1u);
    const TextDraw& d = input->draws[0];
    EXPECT_EQ(d.text, typed);
    EXPECT_EQ(d.length, typed.size());
    EXPECT_EQ(d.format.size, 48u);
    EXPECT_EQ(d.format.style, kOvFontBoldItalic);
    EXPECT_EQ(d.format.color.r, 1.0f);
    EXPECT_EQ(d.format.color.g, 0.0f);
    // The box's position back in pixels, with its content's size.
    EXPECT_EQ(d.rect.x, 880.0f);
    EXPECT_EQ(d.rect.y, 100.0f);
    EXPECT_EQ(d.rect.width, 120.0f);
    EXPECT_EQ(d.rect.height, 40.0f);
    EXPECT_EQ(container->GetChildren().size(), 2u);

    // The press after that opens a new box where it lands.
    press({20, 30});
    box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(floats(box->GetHandle(), NODE_POSITION), (std::vector<float>{10, 15}));
    EXPECT_EQ(input->draws.size(), 1u);
}

TEST_F(RenderTextBox, AViewerOpensNoBox) {
    makeRender(320, 1280);
    render->onRoleTypeChanged(kOrvaneRoleViewer);
    press({100, 100});
    EXPECT_EQ(container->GetChildren().size(), 2u);
    EXPECT_TRUE(input->calls.empty());
}

// A render let go of with its box open takes the box off the container; no node is left behind.
TEST_F(RenderTextBox, ARenderGoingWithItsBoxOpenTakesTheBoxAway) {
    makeRender(320, 1280);
    press({100, 100});
    ASSERT_NE(openBox(), nullptr);
    board->SetRender(nullptr);
    render->setExternalController(nullptr);
    render.reset();
    EXPECT_EQ(container->GetChildren().size(), 2u);
    EXPECT_TRUE(input->calls.empty());
}

}  // namespace
