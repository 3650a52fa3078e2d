/*
 * Checks how node events are delivered and that a layout constraint can be copied. Receivers are
 * plain function pointers, so receive appends each event to whatever vector g_received points at.
 * NodeEventTest points it at its own received_ for one test at a time. Events come from
 * dispatchNodeEvent, typeText and changeContentSize, and the tests then read what receive stored.
 */
#include "NodeTestSupport.h"

#include <string>

namespace arkui = zv::platform::arkui;
using nodetest::NodeTest;

namespace {

// One delivered event. first and second hold the first two f32 component values, or 0 when the
// event had no component event.
struct Received {
    ArkUI_NodeHandle node;
    ArkUI_NodeEventType type;
    bool hasValues;
    float first, second;
};

// Null outside a NodeEventTest. receive dereferences it, so events may only arrive between SetUp
// and TearDown.
std::vector<Received>* g_received = nullptr;

void receive(ArkUI_NodeEvent* event) {
    ArkUI_NodeComponentEvent* values = OH_ArkUI_NodeEvent_GetNodeComponentEvent(event);
    // data[0] and data[1] are read only when a component event exists. The ON_CHANGE that typeText
    // reports has none, so hasValues is false and both numbers are 0.
    g_received->push_back({OH_ArkUI_NodeEvent_GetNodeHandle(event), OH_ArkUI_NodeEvent_GetEventType(event),
                           values != nullptr, values != nullptr ? values->data[0].f32 : 0,
                           values != nullptr ? values->data[1].f32 : 0});
}

class NodeEventTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        g_received = &received_;
    }
    // Cleared before the base class runs, in the reverse order of SetUp, so g_received never
    // outlives received_.
    void TearDown() override {
        g_received = nullptr;
        NodeTest::TearDown();
    }
    std::vector<Received> received_;
};

TEST_F(NodeEventTest, RegisteredTypesReachTheNodesReceivers) {
    ArkUI_NodeHandle node = make(ARKUI_NODE_CUSTOM);
    api_->addNodeEventReceiver(node, &receive);
    api_->registerNodeEvent(node, NODE_EVENT_ON_AREA_CHANGE, 0, nullptr);

    EXPECT_TRUE(arkui::dispatchNodeEvent(node, NODE_EVENT_ON_AREA_CHANGE, {{.f32 = 5}, {.f32 = 6}}));
    EXPECT_FALSE(arkui::dispatchNodeEvent(node, NODE_TEXT_AREA_ON_CHANGE, {}));  // not registered
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].node, node);
    EXPECT_EQ(received_[0].type, NODE_EVENT_ON_AREA_CHANGE);
    EXPECT_TRUE(received_[0].hasValues);
    EXPECT_EQ(received_[0].second, 6);

    // Delivery needs both the registration and a receiver. After unregistering, and again after
    // registering anew but removing the receiver, dispatch returns false and received_ keeps only
    // the one event from above.
    api_->unregisterNodeEvent(node, NODE_EVENT_ON_AREA_CHANGE);
    EXPECT_FALSE(arkui::dispatchNodeEvent(node, NODE_EVENT_ON_AREA_CHANGE, {}));
    api_->registerNodeEvent(node, NODE_EVENT_ON_AREA_CHANGE, 0, nullptr);
    api_->removeNodeEventReceiver(node, &receive);
    EXPECT_FALSE(arkui::dispatchNodeEvent(node, NODE_EVENT_ON_AREA_CHANGE, {}));
    EXPECT_EQ(received_.size(), 1u);
}

TEST_F(NodeEventTest, TypingAndContentSizeOfATextArea) {
    ArkUI_NodeHandle area = make(ARKUI_NODE_TEXT_AREA);
    api_->addNodeEventReceiver(area, &receive);
    api_->registerNodeEvent(area, NODE_TEXT_AREA_ON_CONTENT_SIZE_CHANGE, 0, nullptr);

    EXPECT_FALSE(arkui::typeText(area, "Hello"));  // change events not registered: text still lands
    api_->registerNodeEvent(area, NODE_TEXT_AREA_ON_CHANGE, 0, nullptr);
    EXPECT_TRUE(arkui::typeText(area, ", board"));
    EXPECT_STREQ(api_->getAttribute(area, NODE_TEXT_AREA_TEXT)->string, "Hello, board");

    EXPECT_TRUE(arkui::changeContentSize(area, 180, 40));
    // Two events, not three: the first typeText delivered nothing, so [0] is the ON_CHANGE from ",
    // board" and [1] is the size change.
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[0].type, NODE_TEXT_AREA_ON_CHANGE);
    EXPECT_FALSE(received_[0].hasValues);
    EXPECT_EQ(received_[1].type, NODE_TEXT_AREA_ON_CONTENT_SIZE_CHANGE);
    EXPECT_EQ(received_[1].first, 180);
    EXPECT_EQ(received_[1].second, 40);
    const ArkUI_AttributeItem* rect = api_->getAttribute(area, NODE_TEXT_AREA_CONTENT_RECT);
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(rect->size, 4);
    EXPECT_EQ(rect->value[2].f32, 180);
    EXPECT_EQ(rect->value[3].f32, 40);
}

// Runs without the fixture. The receiver is a captureless lambda so that it converts to a function
// pointer, which is why it reaches copy through the static out. The copy must still report 640 x
// 480 after the node is disposed, and it is disposed here.
TEST(LayoutConstraint, CopyIsIndependentOfTheEventsConstraint) {
    ArkUI_LayoutConstraint* copy = nullptr;
    {
        ArkUI_NativeNodeAPI_1* api = nodetest::nodeApi();
        static ArkUI_LayoutConstraint** out = &copy;
        ArkUI_NodeHandle node = api->createNode(ARKUI_NODE_CUSTOM);
        api->registerNodeCustomEvent(node, ARKUI_NODE_CUSTOM_EVENT_ON_MEASURE, 0, nullptr);
        api->addNodeCustomEventReceiver(node, [](ArkUI_NodeCustomEvent* event) {
            *out = OH_ArkUI_LayoutConstraint_Copy(OH_ArkUI_NodeCustomEvent_GetLayoutConstraintInMeasure(event));
        });
        arkui::measureAndLayout(node, 640, 480);  // the event's constraint is gone afterwards
        api->disposeNode(node);
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(OH_ArkUI_LayoutConstraint_GetMaxWidth(copy), 640);
    EXPECT_EQ(OH_ArkUI_LayoutConstraint_GetMaxHeight(copy), 480);
    OH_ArkUI_LayoutConstraint_Dispose(copy);
}

}  // namespace
