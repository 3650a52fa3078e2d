/*
 * Exercises the node tree: custom measure, layout and draw events, the default measure rules,
 * attribute storage, child order and node content, XComponent ids, and lookup of the node table.
 * CentringStack and Painter are receivers written by the test. Each finds its own object through
 * the user data given at registration. measureAndLayout and flushDrawEvents play the framework's
 * passes. NodeTest resets the display to 320 dpi, so attribute sizes in virtual pixels measure to
 * twice as many pixels, while intrinsic sizes are already in pixels.
 */
#include "NodeTestSupport.h"

#include "ace/xcomponent/native_interface_xcomponent.h"

#include "native_drawing/drawing_brush.h"
#include "native_drawing/drawing_canvas.h"
#include "native_drawing/drawing_rect.h"

#include <string>

namespace arkui = zv::platform::arkui;
using nodetest::NodeTest;

namespace {

// A stack that measures to its largest child and centres its children, through custom events.
struct CentringStack {
    ArkUI_NativeNodeAPI_1* api;
    ArkUI_NodeHandle handle;
    // Stays -1 until a measure event arrives. measures and layouts count events, so the test can
    // see that each pass ran once.
    int32_t constraintMaxWidth = -1;
    int measures = 0, layouts = 0;

    // One receiver for both event kinds. The object comes back from the user data passed to
    // registerNodeCustomEvent, so it must outlive the registrations.
    static void onCustomEvent(ArkUI_NodeCustomEvent* event) {
        auto* self = static_cast<CentringStack*>(OH_ArkUI_NodeCustomEvent_GetUserData(event));
        if (OH_ArkUI_NodeCustomEvent_GetEventType(event) == ARKUI_NODE_CUSTOM_EVENT_ON_MEASURE) {
            self->measure(OH_ArkUI_NodeCustomEvent_GetLayoutConstraintInMeasure(event));
        } else if (OH_ArkUI_NodeCustomEvent_GetEventType(event) == ARKUI_NODE_CUSTOM_EVENT_ON_LAYOUT) {
            self->layout(OH_ArkUI_NodeCustomEvent_GetPositionInLayout(event));
        }
    }
    // Measures each child against a copy of the given constraint, then takes the largest width and
    // the largest height separately. Children of 300 x 200 and 100 x 100 give 300 x 200. The copy
    // is disposed before setMeasuredSize.
    void measure(ArkUI_LayoutConstraint* given) {
        ++measures;
        constraintMaxWidth = OH_ArkUI_LayoutConstraint_GetMaxWidth(given);
        ArkUI_LayoutConstraint* copy = OH_ArkUI_LayoutConstraint_Copy(given);
        int32_t width = 0, height = 0;
        for (uint32_t i = 0; i < api->getTotalChildCount(handle); ++i) {
            ArkUI_NodeHandle child = api->getChildAt(handle, static_cast<int32_t>(i));
            api->measureNode(child, copy);
            width = std::max(width, api->getMeasuredSize(child).width);
            height = std::max(height, api->getMeasuredSize(child).height);
        }
        OH_ArkUI_LayoutConstraint_Dispose(copy);
        api->setMeasuredSize(handle, width, height);
    }
    // Takes the position it is handed, then centres each child in its own measured size using
    // integer division. For the label, (300 - 100) / 2 = 100 and (200 - 100) / 2 = 50. An odd
    // difference rounds toward zero.
    void layout(ArkUI_IntOffset position) {
        ++layouts;
        api->setLayoutPosition(handle, position.x, position.y);
        const ArkUI_IntSize own = api->getMeasuredSize(handle);
        for (uint32_t i = 0; i < api->getTotalChildCount(handle); ++i) {
            ArkUI_NodeHandle child = api->getChildAt(handle, static_cast<int32_t>(i));
            const ArkUI_IntSize size = api->getMeasuredSize(child);
            api->layoutNode(child, (own.width - size.width) / 2, (own.height - size.height) / 2);
        }
    }
};

// A custom node that fills its whole canvas with one colour on every draw event.
struct Painter {
    uint32_t color;
    int draws = 0;

    static void onCustomEvent(ArkUI_NodeCustomEvent* event) {
        // Any event other than a draw event is ignored and not counted.
        if (OH_ArkUI_NodeCustomEvent_GetEventType(event) != ARKUI_NODE_CUSTOM_EVENT_ON_DRAW) {
            return;
        }
        auto* self = static_cast<Painter*>(OH_ArkUI_NodeCustomEvent_GetUserData(event));
        ++self->draws;
        auto* canvas = static_cast<OH_Drawing_Canvas*>(
            OH_ArkUI_DrawContext_GetCanvas(OH_ArkUI_NodeCustomEvent_GetDrawContextInDraw(event)));
        OH_Drawing_Brush* brush = OH_Drawing_BrushCreate();
        OH_Drawing_BrushSetColor(brush, self->color);
        OH_Drawing_CanvasAttachBrush(canvas, brush);
        // A 1000 x 1000 rectangle is larger than any canvas in these tests, so it covers the whole
        // node. The test checks the first and last pixels.
        OH_Drawing_Rect* rect = OH_Drawing_RectCreate(0, 0, 1000, 1000);
        OH_Drawing_CanvasDrawRect(canvas, rect);
        // The rect and brush are destroyed right after the draw call, yet the recorded operation
        // still reports the brush colour.
        OH_Drawing_RectDestroy(rect);
        OH_Drawing_BrushDestroy(brush);
    }
};

TEST_F(NodeTest, StackMeasuresLaysOutAndDrawsThroughCustomEvents) {
    CentringStack stack{api_, make(ARKUI_NODE_STACK)};
    api_->addNodeCustomEventReceiver(stack.handle, &CentringStack::onCustomEvent);
    api_->registerNodeCustomEvent(stack.handle, ARKUI_NODE_CUSTOM_EVENT_ON_MEASURE, 0, &stack);
    api_->registerNodeCustomEvent(stack.handle, ARKUI_NODE_CUSTOM_EVENT_ON_LAYOUT, 0, &stack);
    ArkUI_NodeHandle big = make(ARKUI_NODE_CUSTOM);
    setSize(big, 150, 100);  // 300 x 200 pixels
    ArkUI_NodeHandle label = make(ARKUI_NODE_CUSTOM);
    // Intrinsic sizes are pixels, so 100 x 100 stays 100 x 100.
    arkui::setIntrinsicSize(label, 100, 100);
    ASSERT_EQ(api_->addChild(stack.handle, big), ARKUI_ERROR_CODE_NO_ERROR);
    ASSERT_EQ(api_->addChild(stack.handle, label), ARKUI_ERROR_CODE_NO_ERROR);
    EXPECT_EQ(api_->getParent(label), stack.handle);
    EXPECT_EQ(api_->getParent(stack.handle), nullptr);

    // Set so that the pass can be seen clearing it.
    api_->markDirty(stack.handle, NODE_NEED_MEASURE);
    arkui::measureAndLayout(stack.handle, 800, 600);
    EXPECT_EQ(stack.measures, 1);
    EXPECT_EQ(stack.layouts, 1);
    EXPECT_EQ(stack.constraintMaxWidth, 800);
    EXPECT_FALSE(arkui::isDirty(stack.handle, NODE_NEED_MEASURE));
    EXPECT_EQ(api_->getMeasuredSize(stack.handle).width, 300);
    EXPECT_EQ(api_->getMeasuredSize(stack.handle).height, 200);
    EXPECT_EQ(api_->getMeasuredSize(label).width, 100);
    EXPECT_EQ(arkui::layoutPosition(big).x, 0);
    EXPECT_EQ(arkui::layoutPosition(big).y, 0);
    EXPECT_EQ(arkui::layoutPosition(label).x, 100);
    EXPECT_EQ(arkui::layoutPosition(label).y, 50);

    Painter painter{0xFF2080C0};
    api_->addNodeCustomEventReceiver(label, &Painter::onCustomEvent);
    api_->registerNodeCustomEvent(label, ARKUI_NODE_CUSTOM_EVENT_ON_DRAW, 0, &painter);
    EXPECT_EQ(arkui::flushDrawEvents(), 0);  // nothing marked yet
    api_->markDirty(label, NODE_NEED_RENDER);
    api_->markDirty(big, NODE_NEED_RENDER);  // dirty, but draws nothing itself
    // Only label counts. big is marked too but registered no draw event, so it gets no picture.
    // The second flush finds no flags left.
    EXPECT_EQ(arkui::flushDrawEvents(), 1);
    EXPECT_EQ(arkui::flushDrawEvents(), 0);
    EXPECT_EQ(painter.draws, 1);

    const arkui::DrawnPicture picture = arkui::lastPicture(label);
    ASSERT_EQ(picture.width, 100);
    ASSERT_EQ(picture.height, 100);
    ASSERT_EQ(picture.rgba.size(), 100u * 100u * 4u);
    // First and last pixel: ARGB 0xFF2080C0 comes out as the straight RGBA bytes 20 80 C0 FF.
    for (size_t offset : {size_t{0}, picture.rgba.size() - 4}) {
        EXPECT_EQ(picture.rgba[offset + 0], 0x20);
        EXPECT_EQ(picture.rgba[offset + 1], 0x80);
        EXPECT_EQ(picture.rgba[offset + 2], 0xC0);
        EXPECT_EQ(picture.rgba[offset + 3], 0xFF);
    }
    ASSERT_EQ(picture.operations.size(), 1u);
    EXPECT_EQ(picture.operations[0].brush.color, 0xFF2080C0u);
    EXPECT_EQ(arkui::lastPicture(big).width, 0);

    ASSERT_EQ(api_->removeChild(stack.handle, big), ARKUI_ERROR_CODE_NO_ERROR);
    EXPECT_EQ(api_->getTotalChildCount(stack.handle), 1u);
    EXPECT_EQ(api_->getParent(big), nullptr);
    // A second removal of a child that is no longer in the stack is refused.
    EXPECT_EQ(api_->removeChild(stack.handle, big), ARKUI_ERROR_CODE_PARAM_INVALID);
}

TEST_F(NodeTest, DefaultMeasureUsesSizePercentIntrinsicOrChildrenWithinConstraint) {
    // Each case measures a fresh stack with one 50 x 20 vp child in 400 x 300. Explicit size beats
    // intrinsic (120 x 30 vp gives 240 x 60). Percent beats intrinsic (0.5 x 400, 1.0 x 300).
    // Intrinsic beats children. Children alone give 100 x 40. The width of 900 vp (1800 px) is
    // clamped to 400, while 10 vp gives 20 even though the child is taller.
    struct Case {
        const char* name;
        std::vector<std::pair<ArkUI_NodeAttributeType, float>> attributes;
        bool intrinsic;
        ArkUI_IntSize expected;
    } cases[] = {
        {"explicit size", {{NODE_WIDTH, 120}, {NODE_HEIGHT, 30}}, true, {240, 60}},
        {"percent of the constraint", {{NODE_WIDTH_PERCENT, 0.5f}, {NODE_HEIGHT_PERCENT, 1.0f}}, true, {200, 300}},
        {"intrinsic", {}, true, {60, 40}},
        {"largest child", {}, false, {100, 40}},
        {"clamped", {{NODE_WIDTH, 900}, {NODE_HEIGHT, 10}}, false, {400, 20}},
    };
    // Nodes from every case stay in made_ until TearDown, so all five stacks and their children
    // live at once.
    for (const Case& c : cases) {
        ArkUI_NodeHandle node = make(ARKUI_NODE_STACK);
        for (const auto& [attribute, value] : c.attributes) {
            setNumbers(node, attribute, {{.f32 = value}});
        }
        if (c.intrinsic) {
            arkui::setIntrinsicSize(node, 60, 40);
        }
        ArkUI_NodeHandle child = make(ARKUI_NODE_CUSTOM);
        setSize(child, 50, 20);
        setNumbers(child, NODE_POSITION, {{.f32 = 7}, {.f32 = 9}});
        api_->addChild(node, child);
        arkui::measureAndLayout(node, 400, 300);
        EXPECT_EQ(api_->getMeasuredSize(node).width, c.expected.width) << c.name;
        EXPECT_EQ(api_->getMeasuredSize(node).height, c.expected.height) << c.name;
        // The position attribute converts too: (7, 9) vp becomes (14, 18) in every case.
        EXPECT_EQ(arkui::layoutPosition(child).x, 14) << c.name;
        EXPECT_EQ(arkui::layoutPosition(child).y, 18) << c.name;
    }
}

TEST_F(NodeTest, AttributesRoundTripAndStayValidUntilSetAgain) {
    ArkUI_NodeHandle node = make(ARKUI_NODE_TEXT_AREA);
    // Items of different lengths and union members round-trip: four f32 values, a u32 colour and
    // an i32 enum.
    setNumbers(node, NODE_PADDING, {{.f32 = 1}, {.f32 = 2}, {.f32 = 3}, {.f32 = 4}});
    setNumbers(node, NODE_BACKGROUND_COLOR, {{.u32 = 0xFFFF007F}});
    setNumbers(node, NODE_HIT_TEST_BEHAVIOR, {{.i32 = ARKUI_HIT_TEST_MODE_NONE}});
    {
        const std::string text = "typed";  // the store keeps its own copy
        ArkUI_AttributeItem item{nullptr, 0, text.c_str(), nullptr};
        api_->setAttribute(node, NODE_TEXT_AREA_TEXT, &item);
    }
    const ArkUI_AttributeItem* padding = api_->getAttribute(node, NODE_PADDING);
    ASSERT_NE(padding, nullptr);
    ASSERT_EQ(padding->size, 4);
    EXPECT_EQ(padding->value[3].f32, 4);
    EXPECT_EQ(api_->getAttribute(node, NODE_BACKGROUND_COLOR)->value[0].u32, 0xFFFF007Fu);
    EXPECT_EQ(api_->getAttribute(node, NODE_HIT_TEST_BEHAVIOR)->value[0].i32, ARKUI_HIT_TEST_MODE_NONE);
    EXPECT_STREQ(api_->getAttribute(node, NODE_TEXT_AREA_TEXT)->string, "typed");
    // A string-only item reports size 0, and an attribute that was never set reads as nullptr.
    EXPECT_EQ(api_->getAttribute(node, NODE_TEXT_AREA_TEXT)->size, 0);
    EXPECT_EQ(api_->getAttribute(node, NODE_WIDTH), nullptr);

    // The pointer from getAttribute stays valid while other attributes are set. Setting the same
    // attribute again replaces its value, and a null item is refused.
    const ArkUI_AttributeItem* color = api_->getAttribute(node, NODE_BACKGROUND_COLOR);
    setNumbers(node, NODE_OPACITY, {{.f32 = 0.5f}});  // another attribute leaves it alone
    EXPECT_EQ(color->value[0].u32, 0xFFFF007Fu);
    setNumbers(node, NODE_BACKGROUND_COLOR, {{.u32 = 0}});
    EXPECT_EQ(api_->getAttribute(node, NODE_BACKGROUND_COLOR)->value[0].u32, 0u);
    EXPECT_EQ(api_->setAttribute(node, NODE_WIDTH, nullptr), ARKUI_ERROR_CODE_PARAM_INVALID);

    int owner = 0;
    api_->setUserData(node, &owner);
    EXPECT_EQ(api_->getUserData(node), &owner);
}

TEST_F(NodeTest, ChildOrderAndNodeContent) {
    ArkUI_NodeHandle parent = make(ARKUI_NODE_STACK);
    ArkUI_NodeHandle other = make(ARKUI_NODE_STACK);
    ArkUI_NodeHandle a = make(ARKUI_NODE_CUSTOM), b = make(ARKUI_NODE_CUSTOM), c = make(ARKUI_NODE_CUSTOM);
    api_->addChild(parent, a);
    api_->addChild(parent, b);
    // Inserting at index 1 puts c between a and b. An index past the end gives nullptr.
    api_->insertChildAt(parent, c, 1);
    ASSERT_EQ(api_->getTotalChildCount(parent), 3u);
    EXPECT_EQ(api_->getChildAt(parent, 0), a);
    EXPECT_EQ(api_->getChildAt(parent, 1), c);
    EXPECT_EQ(api_->getChildAt(parent, 2), b);
    EXPECT_EQ(api_->getChildAt(parent, 3), nullptr);
    api_->addChild(other, c);  // moves it
    EXPECT_EQ(api_->getTotalChildCount(parent), 2u);
    EXPECT_EQ(api_->getParent(c), other);

    ArkUI_NodeContentHandle content = arkui::createNodeContent();
    // Node content takes a parentless node once. Adding it again is refused, as is adding a node
    // that already has a parent, and the content does not become the node's parent.
    EXPECT_EQ(OH_ArkUI_NodeContent_AddNode(content, parent), ARKUI_ERROR_CODE_NO_ERROR);
    EXPECT_EQ(OH_ArkUI_NodeContent_AddNode(content, parent), ARKUI_ERROR_CODE_PARAM_INVALID);
    EXPECT_EQ(OH_ArkUI_NodeContent_AddNode(content, a), ARKUI_ERROR_CODE_PARAM_INVALID);  // has a parent
    EXPECT_EQ(arkui::nodeContentChildren(content), std::vector<ArkUI_NodeHandle>{parent});
    EXPECT_EQ(api_->getParent(parent), nullptr);
    EXPECT_EQ(OH_ArkUI_NodeContent_RemoveNode(content, parent), ARKUI_ERROR_CODE_NO_ERROR);
    EXPECT_TRUE(arkui::nodeContentChildren(content).empty());
    // Removing a node the content no longer holds is refused.
    EXPECT_EQ(OH_ArkUI_NodeContent_RemoveNode(content, parent), ARKUI_ERROR_CODE_PARAM_INVALID);
    OH_ArkUI_NodeContent_AddNode(content, other);
    api_->disposeNode(other);  // a disposed node leaves its content and its children
    // Taken out of made_ so that TearDown does not dispose it a second time.
    made_.erase(std::find(made_.begin(), made_.end(), other));
    EXPECT_TRUE(arkui::nodeContentChildren(content).empty());
    EXPECT_EQ(api_->getParent(c), nullptr);
    arkui::disposeNodeContent(content);
}

// Only XComponent nodes carry a component. The id is read back into a buffer of
// OH_XCOMPONENT_ID_LEN_MAX + 1 bytes, whose size is passed in through size.
TEST_F(NodeTest, XComponentNodeCarriesAComponentNamedByItsIdAttribute) {
    ArkUI_NodeHandle node = make(ARKUI_NODE_XCOMPONENT);
    OH_NativeXComponent* component = OH_NativeXComponent_GetNativeXComponent(node);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(OH_NativeXComponent_GetNativeXComponent(make(ARKUI_NODE_CUSTOM)), nullptr);

    const std::string id = "orvane-node-4096";
    ArkUI_AttributeItem item{nullptr, 0, id.c_str(), nullptr};
    ASSERT_EQ(api_->setAttribute(node, NODE_XCOMPONENT_ID, &item), ARKUI_ERROR_CODE_NO_ERROR);
    char buffer[OH_XCOMPONENT_ID_LEN_MAX + 1] = {};
    uint64_t size = sizeof(buffer);
    ASSERT_EQ(OH_NativeXComponent_GetXComponentId(component, buffer, &size), OH_NATIVEXCOMPONENT_RESULT_SUCCESS);
    EXPECT_EQ(std::string(buffer), id);

    // One character over OH_XCOMPONENT_ID_LEN_MAX is refused, and the id stored before remains.
    const std::string tooLong(OH_XCOMPONENT_ID_LEN_MAX + 1, 'x');
    item.string = tooLong.c_str();
    EXPECT_EQ(api_->setAttribute(node, NODE_XCOMPONENT_ID, &item), ARKUI_ERROR_CODE_PARAM_INVALID);
    EXPECT_STREQ(api_->getAttribute(node, NODE_XCOMPONENT_ID)->string, id.c_str());
}

// Only the kind ARKUI_NATIVE_NODE with the exact name finds the table; another name or another
// kind value gives nullptr. Availability is switched back on so that later tests find the table.
TEST(NodeApiLookup, OnlyTheNodeTableByItsNameAndOnlyWhileAvailable) {
    EXPECT_NE(nodetest::nodeApi(), nullptr);
    EXPECT_EQ(OH_ArkUI_QueryModuleInterfaceByName(ARKUI_NATIVE_NODE, "ArkUI_NativeNodeAPI_2"), nullptr);
    EXPECT_EQ(OH_ArkUI_QueryModuleInterfaceByName(static_cast<ArkUI_NativeAPIVariantKind>(1), "ArkUI_NativeNodeAPI_1"),
              nullptr);
    arkui::setNodeApiAvailable(false);
    EXPECT_EQ(nodetest::nodeApi(), nullptr);
    arkui::setNodeApiAvailable(true);
    EXPECT_NE(nodetest::nodeApi(), nullptr);
}

}  // namespace
