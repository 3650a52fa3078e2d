// The whiteboard node tree in a stand-in NodeContent: building and removing it, surface and touch
// events of its XComponent node dispatched by node id, the render in node mode and its settings,
// and a missing node table. The test thread is the strict UI thread.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ace/xcomponent/xcomponent_control.h"
#include "native_window/native_window_control.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneArkUILabelNode.h"
#include "ohos/OrvaneArkUIWbNode.h"
#include "ohos/OrvaneArkUIXComponentNode.h"
#include "ohos/OrvaneWbRenderIds.h"
#include "ohos/OrvaneWhiteboardView.h"
#include "ohos/tests/NodeTestKit.h"
#include "ohos/tests/XComponentHostKit.h"
#include "undo/tests/NullWbController.h"

namespace {

using nodetest::NodeTest;
namespace arkui = zv::platform::arkui;

// A test controller whose only override reports the colour it was built with, so an opaque render
// has a known background to copy to the board.
class BackgroundController : public undotest::NullWbController {
public:
    explicit BackgroundController(OvColor colour) : colour_(colour) {}
    void getBgColor(OvColor& color) override { color = colour_; }

private:
    OvColor colour_;
};

// Each test gets a fresh node content in SetUp but builds the whiteboard view itself through
// build. TearDown also runs when build was never called, because destroying a null view does
// nothing.
class WhiteboardTree : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        content = arkui::createNodeContent();
        // The node id is derived from the content handle alone, and every registry lookup in these
        // tests goes through it.
        id = orvane::renderids::toNodeId(content);
    }
    void TearDown() override {
        // The fixture's shared_ptr copies of the nodes are released before the view is destroyed.
        // This is the same order the destroy test uses before it checks that the live node count
        // is back where it started.
        dropNodes();
        // This takes the view by reference and sets it to nullptr, so a view a test has already
        // destroyed is not destroyed a second time here.
        destroyOrvaneWhiteboardView(view);
        arkui::disposeNodeContent(content);
        NodeTest::TearDown();
    }
    // With opaqueBoard false, the board gets a background colour of 0 like the other two nodes.
    // With true, the board's background attribute is never set.
    void build(bool opaqueBoard = false) {
        view = createOrvaneWhiteboardView(content, true, opaqueBoard);
        ASSERT_NE(view, nullptr);
        // The registry is a shared instance; the three nodes the view hangs in the content are
        // found in it by this content's id.
        registry = OrvaneWbRenderMgrOhos::instance();
        container = registry->getWbNode(id);
        board = registry->getXComponentNode(id);
        label = registry->getLabelNode(id);
        ASSERT_TRUE(container && board && label);
    }
    void dropNodes() {
        container.reset();
        board.reset();
        label.reset();
    }

    ArkUI_NodeContentHandle content = nullptr;
    std::string id;
    OrvaneWhiteboardView* view = nullptr;
    std::shared_ptr<OrvaneWbRenderMgrOhos> registry;
    std::shared_ptr<OrvaneArkUIWbNode> container;
    std::shared_ptr<OrvaneArkUIXComponentNode> board;
    std::shared_ptr<OrvaneArkUILabelNode> label;
};

TEST_F(WhiteboardTree, CreatingTheViewHangsTheContainerWithBoardAndOverlayInTheNodeContent) {
    build();
    EXPECT_EQ(view->nodeContent, content);
    EXPECT_EQ(view->reserved, nullptr);
    EXPECT_TRUE(view->flag);
    EXPECT_EQ(arkui::nodeContentChildren(content), std::vector<ArkUI_NodeHandle>{container->GetHandle()});
    // This is an ASSERT, so the two getChildAt calls below never index past a shorter child list.
    ASSERT_EQ(api->getTotalChildCount(container->GetHandle()), 2u);
    EXPECT_EQ(api->getChildAt(container->GetHandle(), 0), board->GetHandle());
    EXPECT_EQ(api->getChildAt(container->GetHandle(), 1), label->GetHandle());
    EXPECT_EQ(arkui::nodeType(board->GetHandle()), ARKUI_NODE_XCOMPONENT);
    EXPECT_EQ(arkui::nodeType(label->GetHandle()), ARKUI_NODE_CUSTOM);
    // The order of children matters: the board is child 0 and the label is child 1, so the label
    // lies over the board.
    for (ArkUI_NodeHandle node : {container->GetHandle(), board->GetHandle(), label->GetHandle()})
        EXPECT_EQ(u32s(node, NODE_BACKGROUND_COLOR), std::vector<uint32_t>{0});
    // The overlay takes no hits and spans 100% of the container, so touches on it fall through to
    // the board underneath.
    EXPECT_EQ(ints(label->GetHandle(), NODE_HIT_TEST_BEHAVIOR), std::vector<int32_t>{ARKUI_HIT_TEST_MODE_NONE});
    EXPECT_EQ(floats(label->GetHandle(), NODE_WIDTH_PERCENT), std::vector<float>{1.0f});
    EXPECT_EQ(floats(label->GetHandle(), NODE_HEIGHT_PERCENT), std::vector<float>{1.0f});
    // This is the overlay rectangle's colour before any surface exists; the surface test checks
    // that it changes on create and on change.
    EXPECT_EQ(label->GetRectColor(), 0xFFFF007Fu);
}

TEST_F(WhiteboardTree, AnOpaqueBoardKeepsItsBackground) {
    build(true);
    // With an opaque board, no background entry is recorded for the board at all, not even a 0.
    EXPECT_TRUE(u32s(board->GetHandle(), NODE_BACKGROUND_COLOR).empty());
}

// The board fills the content and the overlay lies over it, both centred in the container.
TEST_F(WhiteboardTree, TheOverlayCoversTheBoard) {
    build();
    // The board's own 150 x 100 is set only to show that layout still gives it the container's
    // full 300 x 200.
    board->SetWidth(150);
    board->SetHeight(100);
    arkui::measureAndLayout(container->GetHandle(), 300, 200);
    const ArkUI_IntSize own = api->getMeasuredSize(container->GetHandle());
    EXPECT_EQ(own.width, 300);
    EXPECT_EQ(own.height, 200);
    for (ArkUI_NodeHandle child : {board->GetHandle(), label->GetHandle()}) {
        const ArkUI_IntSize size = api->getMeasuredSize(child);
        EXPECT_EQ(size.width, 300);
        EXPECT_EQ(size.height, 200);
        EXPECT_EQ(arkui::layoutPosition(child).x, 0);
        EXPECT_EQ(arkui::layoutPosition(child).y, 0);
    }
}

TEST_F(WhiteboardTree, DestroyingTheViewRemovesAndDisposesAllThreeNodes) {
    const size_t before = arkui::liveNodeCount();
    build();
    // build makes exactly three nodes: the container, the board and the label.
    EXPECT_EQ(arkui::liveNodeCount(), before + 3);
    dropNodes();
    destroyOrvaneWhiteboardView(view);
    EXPECT_EQ(view, nullptr);
    EXPECT_TRUE(arkui::nodeContentChildren(content).empty());
    EXPECT_EQ(registry->getWbNode(id), nullptr);
    EXPECT_EQ(registry->getXComponentNode(id), nullptr);
    EXPECT_EQ(registry->getLabelNode(id), nullptr);
    EXPECT_EQ(arkui::liveNodeCount(), before);
}

TEST_F(WhiteboardTree, NullInputsMakeAndFreeNothing) {
    const size_t before = arkui::liveNodeCount();
    // A null content gives no view and creates no nodes.
    EXPECT_EQ(createOrvaneWhiteboardView(nullptr, true, true), nullptr);
    OrvaneWhiteboardView* none = nullptr;
    // Destroying a null view pointer is a no-op.
    destroyOrvaneWhiteboardView(none);
    EXPECT_EQ(arkui::liveNodeCount(), before);
}

// The platform delivers the board's surface and touch callbacks; they reach the node by its id.
TEST_F(WhiteboardTree, SurfaceAndTouchEventsOfTheBoardReachItsRender) {
    build();
    auto render = std::make_shared<xctest::RecordingRender>();
    OHNativeWindow* window = zv::platform::createNativeWindow(64, 48);
    // Naming the window lets the recorded call read "surface w" instead of "?".
    render->nameObject(window, "w");
    OH_NativeXComponent* component = board->GetNativeXComponent();
    // The surface size is set before the create fires. The recorded calls show that the size
    // arrives as "size 64x48" right after "surface w".
    zv::platform::setXComponentSurfaceSize(component, window, 64, 48);
    board->SetRender(render);

    ASSERT_TRUE(zv::platform::fireSurfaceCreated(component, window));
    EXPECT_EQ(label->GetRectColor(), 0xFFFF00FFu);
    // A new size must be set before the change event, or it reports the old one; here it yields
    // "size 80x60".
    zv::platform::setXComponentSurfaceSize(component, window, 80, 60);
    ASSERT_TRUE(zv::platform::fireSurfaceChanged(component, window));
    EXPECT_EQ(label->GetRectColor(), 0xFFFFFF00u);
    OH_NativeXComponent_TouchEvent touch{};
    touch.x = 7;
    touch.y = 9;
    // The touch is queued first and then delivered by the fire call; its coordinates 7 and 9 are
    // recorded as integers, giving "touch 7,9".
    zv::platform::queueTouchEvent(component, touch);
    ASSERT_TRUE(zv::platform::fireTouchEvent(component, window));
    ASSERT_TRUE(zv::platform::fireSurfaceDestroyed(component, window));
    EXPECT_EQ(render->calls(),
              (std::vector<std::string>{"surface w", "size 64x48", "size 80x60", "touch 7,9", "surface gone"}));
    EXPECT_NE(registry->getXComponentNode(id), nullptr);  // the tree outlives its surface

    // The render is unbound and the window is freed only after the surface-destroyed callback has
    // run.
    board->SetRender(nullptr);
    zv::platform::destroyNativeWindow(window);
}

// Ids that look like node ids but name no tree reach no node.
TEST_F(WhiteboardTree, EventsForNodeIdsWithoutATreeReachNoNode) {
    build();
    auto render = std::make_shared<xctest::RecordingRender>();
    board->SetRender(render);
    // The ids tried are the bare prefix, this tree's id with "0" appended, and the prefix followed
    // by "1"; none of them names the tree built here.
    for (const std::string& other : {orvane::renderids::nodePrefix(), id + "0", orvane::renderids::nodePrefix() + "1"}) {
        // Each host component forwards its create, touch and destroy callbacks to the entry
        // points, which must drop them because no tree owns that id.
        xctest::HostComponent host(other, 8, 8);
        host.create();
        host.touch(1, 1);
        host.destroy();
    }
    EXPECT_TRUE(render->calls().empty());
    board->SetRender(nullptr);
}

class NodeModeRender : public WhiteboardTree {
protected:
    // This is a value-initialised property set; once a tree exists, initialising with it puts the
    // render in node mode.
    static OrvaneWbRenderProp nodeProp() { return OrvaneWbRenderProp{}; }
};

TEST_F(NodeModeRender, InitialisingWithoutATreeFails) {
    COrvaneWbRenderOhos render;
    // With no tree built, initialise returns -2 and stays out of node mode, yet the render id
    // still matches the content's node id.
    EXPECT_EQ(render.initialize(content, nodeProp(), nullptr), -2);
    EXPECT_FALSE(render.nodeMode());
    EXPECT_EQ(render.getRenderId(), id);
}

TEST_F(NodeModeRender, SettingsReachTheBoardNodeOnTheUiThread) {
    build();
    auto render = std::make_shared<COrvaneWbRenderOhos>();
    ASSERT_EQ(render->initialize(content, nodeProp(), nullptr), 0);
    EXPECT_TRUE(render->nodeMode());
    const ArkUI_NodeHandle b = board->GetHandle();

    // From the engine's thread the settings are handed to the UI thread.
    std::thread engine([&] { render->enableUIResponse(false); });
    // A call from a thread other than the UI thread only posts a task, so the board shows no
    // hit-test entry until the loop runs exactly that one task.
    engine.join();
    EXPECT_TRUE(ints(b, NODE_HIT_TEST_BEHAVIOR).empty());
    EXPECT_EQ(loop.runPending(), 1);
    EXPECT_EQ(ints(b, NODE_HIT_TEST_BEHAVIOR), std::vector<int32_t>{ARKUI_HIT_TEST_MODE_NONE});
    // On the UI thread itself, the setting is applied at once.
    render->enableUIResponse(true);
    EXPECT_EQ(ints(b, NODE_HIT_TEST_BEHAVIOR), std::vector<int32_t>{ARKUI_HIT_TEST_MODE_DEFAULT});

    board->SetBackgroundColor(0x12345678u);
    // With no controller there is no background to copy, so the colour set just above stays.
    render->setOpaque(true);  // no controller: nothing
    EXPECT_EQ(u32s(b, NODE_BACKGROUND_COLOR), std::vector<uint32_t>{0x12345678u});
    // Going non-opaque resets the board background to 0 whatever it was before.
    render->setOpaque(false);
    EXPECT_EQ(u32s(b, NODE_BACKGROUND_COLOR), std::vector<uint32_t>{0});
    render.reset();
}

// The name becomes the test's parameter name; argb is the expected board colour for the given
// background channels.
struct OpaqueCase {
    const char* name;
    OvColor background;
    uint32_t argb;
};

class NodeModeOpaque : public NodeModeRender, public ::testing::WithParamInterface<OpaqueCase> {};

TEST_P(NodeModeOpaque, AnOpaqueRenderGivesTheBoardTheControllersBackground) {
    build();
    auto render = std::make_shared<COrvaneWbRenderOhos>();
    ASSERT_EQ(render->initialize(content, nodeProp(), nullptr), 0);
    render->setController(std::make_shared<BackgroundController>(GetParam().background));
    render->setOpaque(true);
    // Channels map in r, g, b, a order into an ARGB value with the alpha byte on top, and scaling
    // truncates. For Mixed, 0.5 × 255 = 127.5 becomes 0x7F, 0.25 × 255 = 63.75 becomes 0x3F, and 1
    // becomes 0xFF, giving 0xFF7F3FFF.
    EXPECT_EQ(u32s(board->GetHandle(), NODE_BACKGROUND_COLOR), std::vector<uint32_t>{GetParam().argb});
    render->setController(nullptr);
}

// In OutOfRange, 2 clamps to 1 (0xFF), -1 and NaN both become 0, and alpha 1.5 clamps to 0xFF. In
// Infinite, infinity clamps to 1 and alpha 0.5 gives 0x7F.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeModeOpaque,
    ::testing::Values(OpaqueCase{"Red", {1, 0, 0, 1}, 0xFFFF0000u}, OpaqueCase{"Mixed", {0.5f, 0.25f, 1, 1}, 0xFF7F3FFFu},
                      // Channels outside [0, 1] or NaN are clamped before they are scaled.
                      OpaqueCase{"OutOfRange", {2, -1, std::nanf(""), 1.5f}, 0xFFFF0000u},
                      OpaqueCase{"Infinite", {std::numeric_limits<float>::infinity(), 0, 0, 0.5f}, 0x7FFF0000u}),
    [](const auto& info) { return std::string(info.param.name); });

// The window removed and added again: the tree's board gets the new render while the first one's
// destruction is still to come. Destroying the first then leaves the newer render bound.
TEST_F(NodeModeRender, DestroyingARenderThatWasReplacedLeavesTheNewerOneBound) {
    build();
    IOrvaneWbRender* first = makeOrvaneWbRender(content, nodeProp(), nullptr);
    ASSERT_NE(first, nullptr);
    // Binding the second render below puts it on the board in place of the first, while the first
    // still exists.
    ASSERT_EQ(bindOrvaneWbRender(first), 0);
    IOrvaneWbRender* second = makeOrvaneWbRender(content, nodeProp(), nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(bindOrvaneWbRender(second), 0);
    // destroyOrvaneWbRender nulls the caller's pointer, and because the first render is no longer
    // bound, the board keeps the second.
    destroyOrvaneWbRender(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_TRUE(board->HasRender());
    destroyOrvaneWbRender(second);
    EXPECT_FALSE(board->HasRender());
    // Drains any tasks left on the UI loop before the fixture tears down.
    loop.runPending();
}

// The render paints its overlay through the tree's label node: a refresh of the render marks it.
TEST_F(NodeModeRender, TheRendersOverlayIsTheLabelNode) {
    build();
    auto render = std::make_shared<COrvaneWbRenderOhos>();
    ASSERT_EQ(render->initialize(content, nodeProp(), nullptr), 0);
    // Earlier draw events are flushed so that the dirty flag checked below can only come from the
    // label update.
    arkui::flushDrawEvents();
    // From the engine thread the update is posted as one task, and running that task marks the
    // label node as needing a render.
    std::thread engine([&] { render->onLabelUpdate(); });
    engine.join();
    EXPECT_EQ(loop.runPending(), 1);
    EXPECT_TRUE(arkui::isDirty(label->GetHandle(), NODE_NEED_RENDER));
    render->setLabelRender(nullptr);
}

// Without the platform's node table nothing is built and no node-mode render initialises; no call
// goes through a null table. Run in a fresh process, where the registry is made without the table.
TEST(NodeTableMissing, ViewAndRenderFailWithoutTouchingTheTable) {
    // The threadsafe style re-executes the test binary for the child process, so the child's
    // registry starts fresh with the node table switched off.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits 0 only if all three checks hold; a crash from calling through a null table
    // would give a different exit status and fail the test.
    EXPECT_EXIT(
        {
            arkui::setNodeApiAvailable(false);
            ArkUI_NodeContentHandle content = arkui::createNodeContent();
            const bool noView = createOrvaneWhiteboardView(content, false, false) == nullptr;
            COrvaneWbRenderOhos render;
            const bool noRender = render.initialize(content, OrvaneWbRenderProp{}, nullptr) == -2;
            const bool noNodes = arkui::liveNodeCount() == 0;
            std::exit(noView && noRender && noNodes ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
