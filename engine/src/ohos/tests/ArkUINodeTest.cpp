// The node wrappers and the whiteboard container node on the ArkUI stand-in (320 dpi: one virtual
// pixel is two pixels), with the test thread as the strict UI thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ohos/OrvaneArkUINode.h"
#include "ohos/OrvaneArkUIWbNode.h"
#include "ohos/tests/NodeTestKit.h"

namespace {

using nodetest::NodeTest;
namespace arkui = zv::platform::arkui;

// A child of a fixed size in virtual pixels.
std::shared_ptr<OrvaneArkUINode> sizedChild(ArkUI_NativeNodeAPI_1* api, float widthVp, float heightVp) {
    // The width and height are set in virtual pixels; at the fixture's 320 dpi each one becomes
    // two pixels, so a 150 by 100 child measures 300 by 200.
    auto child = std::make_shared<OrvaneArkUINode>(api, ARKUI_NODE_CUSTOM);
    child->SetWidth(widthVp);
    child->SetHeight(heightVp);
    return child;
}

// One layout scenario: child sizes are in virtual pixels, while the expected container size and
// the child offsets are in pixels. positions[i] belongs to childrenVp[i].
struct LayoutCase {
    const char* name;
    std::vector<std::pair<float, float>> childrenVp;
    ArkUI_IntSize measured;                  // pixels
    std::vector<ArkUI_IntOffset> positions;  // pixels, one per child
};

class ContainerLayout : public NodeTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ContainerLayout, MeasuresToItsLargestChildAndCentresTheChildren) {
    const LayoutCase& c = GetParam();
    auto container = std::make_shared<OrvaneArkUIWbNode>(api);
    std::vector<std::shared_ptr<OrvaneArkUINode>> children;
    // Children are attached in case order, which is also the order the offsets are checked in.
    for (auto [w, h] : c.childrenVp) {
        children.push_back(sizedChild(api, w, h));
        container->AttachChild(children.back());
    }
    // 1000 by 1000 is bigger than any case's largest child, so the constraint never decides the
    // result.
    arkui::measureAndLayout(container->GetHandle(), 1000, 1000);

    const ArkUI_IntSize size = api->getMeasuredSize(container->GetHandle());
    EXPECT_EQ(size.width, c.measured.width);
    EXPECT_EQ(size.height, c.measured.height);
    // This is an ASSERT, not an EXPECT, because the loop below indexes c.positions and children by
    // the same i and needs the counts to agree.
    ASSERT_EQ(api->getTotalChildCount(container->GetHandle()), children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        // The offset is the child's position inside the container, in pixels, after the layout
        // pass.
        const ArkUI_IntOffset at = arkui::layoutPosition(children[i]->GetHandle());
        EXPECT_EQ(at.x, c.positions[i].x) << "child " << i;
        EXPECT_EQ(at.y, c.positions[i].y) << "child " << i;
    }
}

// WidestAndTallestDiffer traced: the children are 50x80 px and 120x30 px, so the container is
// 120x80. Child 0 is centred at x=(120-50)/2=35, y=0, and child 1 at x=0, y=(80-30)/2=25.
// NoChildren measures 0x0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerLayout,
    ::testing::Values(LayoutCase{"BoardAndSmallerOverlay", {{150, 100}, {50, 50}}, {300, 200}, {{0, 0}, {100, 50}}},
                      LayoutCase{"NoChildren", {}, {0, 0}, {}},
                      LayoutCase{"WidestAndTallestDiffer", {{25, 40}, {60, 15}}, {120, 80}, {{35, 0}, {0, 25}}},
                      // An odd difference rounds toward zero: (121 - 100) / 2 = 10.
                      LayoutCase{"OddDifference", {{60.5f, 50}, {50, 50}}, {121, 100}, {{0, 0}, {10, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every setter writes its attribute with the values in argument order.
TEST_F(NodeTest, AttributeSettersWriteTheirAttributes) {
    OrvaneArkUINode node(api, ARKUI_NODE_CUSTOM);
    const ArkUI_NodeHandle h = node.GetHandle();
    struct FloatCase {
        ArkUI_NodeAttributeType attribute;
        void (*set)(OrvaneArkUINode&);
        std::vector<float> values;
    };
    // Each entry calls one setter on the shared node and then reads the attribute back as f32
    // items through api->getAttribute. No attribute is shared between entries, so earlier writes
    // cannot change later reads.
    const FloatCase cases[] = {
        {NODE_WIDTH, [](OrvaneArkUINode& n) { n.SetWidth(12.5f); }, {12.5f}},
        {NODE_HEIGHT, [](OrvaneArkUINode& n) { n.SetHeight(7); }, {7}},
        {NODE_PADDING, [](OrvaneArkUINode& n) { n.SetPadding(1, 2, 3, 4); }, {1, 2, 3, 4}},
        {NODE_MARGIN, [](OrvaneArkUINode& n) { n.SetMargin(5, 6, 7, 8); }, {5, 6, 7, 8}},
        {NODE_OPACITY, [](OrvaneArkUINode& n) { n.SetOpacity(0.25f); }, {0.25f}},
        {NODE_BORDER_RADIUS, [](OrvaneArkUINode& n) { n.SetBorderRadius(3); }, {3}},
        {NODE_POSITION, [](OrvaneArkUINode& n) { n.SetPosition(10, 20); }, {10, 20}},
        {NODE_WIDTH_PERCENT, [](OrvaneArkUINode& n) { n.SetPercentWidth(0.5f); }, {0.5f}},
        {NODE_HEIGHT_PERCENT, [](OrvaneArkUINode& n) { n.SetPercentHeight(0.75f); }, {0.75f}},
    };
    for (const FloatCase& c : cases) {
        c.set(node);
        EXPECT_EQ(floats(h, c.attribute), c.values) << "attribute " << c.attribute;
    }
    // The colour is stored as a single u32 item, unchanged, with alpha in the top byte.
    node.SetBackgroundColor(0x80FF0102u);
    EXPECT_EQ(u32s(h, NODE_BACKGROUND_COLOR), std::vector<uint32_t>{0x80FF0102u});
    node.SetHitTestMode(ARKUI_HIT_TEST_MODE_NONE);
    // The hit test mode is stored as one int32 item of NODE_HIT_TEST_BEHAVIOR.
    EXPECT_EQ(ints(h, NODE_HIT_TEST_BEHAVIOR), std::vector<int32_t>{3});
}

TEST_F(NodeTest, GettersReadWhatWasSetAndDefaultsWhenNothingWas) {
    OrvaneArkUINode node(api, ARKUI_NODE_CUSTOM);
    // An unset width or height reads back as 0.
    EXPECT_EQ(node.GetWidth(), 0.0f);
    EXPECT_EQ(node.GetHeight(), 0.0f);
    // The sentinels -1 and -2 show that GetPosition leaves its out-parameters untouched when no
    // position was ever written.
    float x = -1, y = -2;
    node.GetPosition(x, y);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, -2.0f);

    node.SetWidth(33);
    node.SetHeight(44);
    node.SetPosition(5, 6);
    node.GetPosition(x, y);
    EXPECT_EQ(node.GetWidth(), 33.0f);
    EXPECT_EQ(node.GetHeight(), 44.0f);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 6.0f);
}

// A node's events reach its wrapper's ProcessNodeEvent through the node's user data.
class EventRecordingNode : public OrvaneArkUINode {
public:
    explicit EventRecordingNode(ArkUI_NativeNodeAPI_1* api) : OrvaneArkUINode(api, ARKUI_NODE_CUSTOM) {}
    // Only the event type is kept, so a test can check both which wrapper received events and in
    // what order.
    void ProcessNodeEvent(ArkUI_NodeEvent* event) override { types.push_back(OH_ArkUI_NodeEvent_GetEventType(event)); }
    std::vector<int> types;
};

TEST_F(NodeTest, AreaChangesReachTheWrapperOfTheirNode) {
    EventRecordingNode first(api);
    EventRecordingNode second(api);
    // dispatchNodeEvent returns true when the event was delivered to a registered receiver. Only
    // second's list grows, so delivery follows the handle's own wrapper.
    EXPECT_TRUE(arkui::dispatchNodeEvent(second.GetHandle(), NODE_EVENT_ON_AREA_CHANGE, {}));
    EXPECT_TRUE(first.types.empty());
    EXPECT_EQ(second.types, std::vector<int>{NODE_EVENT_ON_AREA_CHANGE});
    // Only the registered types are delivered.
    EXPECT_FALSE(arkui::dispatchNodeEvent(second.GetHandle(), NODE_TEXT_AREA_ON_CHANGE, {}));
}

TEST_F(NodeTest, ChildrenAreAppendedInOrderAndDetachedFromThePlatformNode) {
    auto container = std::make_shared<OrvaneArkUIWbNode>(api);
    auto a = sizedChild(api, 1, 1);
    auto b = sizedChild(api, 2, 2);
    container->AttachChild(a);
    container->AttachChild(b);
    ASSERT_EQ(api->getTotalChildCount(container->GetHandle()), 2u);
    EXPECT_EQ(api->getChildAt(container->GetHandle(), 0), a->GetHandle());
    EXPECT_EQ(api->getChildAt(container->GetHandle(), 1), b->GetHandle());

    // Detaching must update both sides: the platform's child list and the wrapper's GetChildren,
    // and it must clear the child's platform parent.
    container->DetachChild(a);
    ASSERT_EQ(api->getTotalChildCount(container->GetHandle()), 1u);
    EXPECT_EQ(api->getChildAt(container->GetHandle(), 0), b->GetHandle());
    EXPECT_EQ(api->getParent(a->GetHandle()), nullptr);
    EXPECT_EQ(container->GetChildren().size(), 1u);
}

// The container holds its children: once the last outside reference goes, destroying it removes
// and disposes them (the fixture checks that no node is left).
TEST_F(NodeTest, DestroyingTheContainerDisposesTheChildrenItHolds) {
    // The count is taken first because the fixture's own nodes are already alive at this point.
    const size_t before = arkui::liveNodeCount();
    {
        auto container = std::make_shared<OrvaneArkUIWbNode>(api);
        // The temporary shared_ptr from sizedChild is gone after this statement, so the
        // container's reference is the only one left.
        container->AttachChild(sizedChild(api, 1, 1));
        container->AttachChild(sizedChild(api, 2, 2));
        // Three means the container plus its two children.
        EXPECT_EQ(arkui::liveNodeCount(), before + 3);
    }
    EXPECT_EQ(arkui::liveNodeCount(), before);
}

}  // namespace
