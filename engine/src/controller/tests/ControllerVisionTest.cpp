// Vision share and follow between two controllers wired back to back (A's messages and clears are
// applied to B), and the handlers of received shared and per-page views.
#include <cmath>
#include <limits>

#include "controller/tests/ViewTestKit.h"

using namespace viewtest;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Fixed notation with six decimals on the wire: compare to a small relative tolerance.
void expectNear(float actual, float expected, const char* what) {
    EXPECT_NEAR(actual, expected, 1e-4f * std::max(1.0f, std::fabs(expected))) << what;
}

class VisionPair : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(setUpVisionPair(a, cbA, b, cbB)); }

    // B shows exactly A's visible area, letterboxed into B's view.
    void expectBShowsA() {
        const OvVision shared = a.view().toVision();
        const OrvaneVisionCtx vb = b.view();
        OvPoint scale, offset;
        letterbox(shared, vb.viewSize, scale, offset);
        expectNear(vb.scale.x, scale.x, "scale x");
        expectNear(vb.scale.y, scale.y, "scale y");
        expectNear(vb.offset.x, offset.x, "offset x");
        expectNear(vb.offset.y, offset.y, "offset y");
        OvPoint canvasOffset, canvasScale;
        b.getCurrentCanvas()->getWhiteboardViewInfo(canvasOffset, canvasScale);
        EXPECT_EQ(canvasScale.x, vb.scale.x);
        EXPECT_EQ(canvasOffset.x, vb.offset.x);
    }

    ViewController a, b;
    ViewCallback cbA, cbB;
};

TEST_F(VisionPair, FollowerShowsTheSharersViewUntilTheShareIsCleared) {
    EXPECT_EQ(a.startVisionShare(), 0);
    EXPECT_EQ(a.state(), 1u);
    ASSERT_EQ(cbA.sent.size(), 1u);
    EXPECT_NE(cbA.sent[0].find(R"("resourceType":"vision")"), std::string::npos);
    // The shared view is the whiteboard's resource, so B announces the whiteboard as sharer.
    EXPECT_EQ(cbB.take(), std::vector<std::string>{"share start admin"});

    EXPECT_EQ(b.startVisionFollow(), 0);
    EXPECT_EQ(b.state(), 2u);
    expectBShowsA();

    // Every change A publishes is sent and followed.
    cbA.sent.clear();
    EXPECT_EQ(a.scaleWhiteboardView(2, {100, 100}), 0);
    EXPECT_EQ(a.moveWhiteboardView(30, -20), 0);
    EXPECT_EQ(cbA.sent.size(), 2u);
    expectBShowsA();

    // B cannot move away while following; a new view size re-letterboxes the shared view.
    const OrvaneVisionCtx before = b.view();
    EXPECT_EQ(b.moveWhiteboardView(10, 10), 1);
    EXPECT_EQ(b.scaleWhiteboardView(2, {0, 0}), 1);
    EXPECT_EQ(b.focusWhiteboardView(5, 5), 1);
    EXPECT_EQ(b.setWhiteboardZoomScale(2), 1);
    EXPECT_EQ(b.setWhiteboardSeenArea({0, 0}, {1, 1}), 1);
    EXPECT_EQ(b.view().offset.x, before.offset.x);
    EXPECT_EQ(b.view().scale.x, before.scale.x);
    ASSERT_EQ(b.setWhiteboardViewSize({300, 700}), 0);
    expectBShowsA();
    b.moveWhiteboardView(0, 0);
    EXPECT_EQ(b.resetWhiteboardToInitPos(), 0);  // goes home, then back to the followed view
    expectBShowsA();

    // A stops: the others are asked to drop the shared view, and B stops following.
    cbB.take();
    EXPECT_EQ(a.stopVisionShare(), 0);
    EXPECT_EQ(a.state(), 0u);
    EXPECT_EQ(cbA.take().back(), "clear 3 3 resource vision vision");
    EXPECT_EQ(cbB.take(), std::vector<std::string>{"share stop admin"});
    EXPECT_EQ(b.state(), 0u);
    EXPECT_EQ(b.moveWhiteboardView(10, 10), 0);
    // Nobody shares now: following again is refused.
    EXPECT_EQ(b.startVisionFollow(), 0);
    EXPECT_EQ(b.state(), 0u);
}

TEST_F(VisionPair, StopFollowingReturnsTheViewToLocalControl) {
    a.startVisionShare();
    b.startVisionFollow();
    EXPECT_EQ(b.stopVisionFollow(), 0);
    EXPECT_EQ(b.moveWhiteboardView(4, 4), 0);
    const float x = b.view().offset.x;
    a.moveWhiteboardView(100, 0);  // still received, no longer applied
    EXPECT_EQ(b.view().offset.x, x);
}

TEST_F(VisionPair, FollowingWithoutAnySharerChangesNothing) {
    EXPECT_EQ(b.startVisionFollow(), 0);
    EXPECT_EQ(b.state(), 0u);
    EXPECT_EQ(b.moveWhiteboardView(4, 4), 0);
}

TEST_F(VisionPair, StopShareWithoutSharingSendsNoClear) {
    EXPECT_EQ(a.stopVisionShare(), 0);
    EXPECT_TRUE(cbA.take().empty());
}

TEST_F(VisionPair, ViewersShareNothing) {
    a.setUserRole(kOrvaneRoleViewer);
    a.startVisionShare();
    a.moveWhiteboardView(5, 5);
    EXPECT_TRUE(cbA.sent.empty());
}

TEST_F(VisionPair, AnotherSharerEndsTheLocalShareAndOwnEchoesAreIgnored) {
    a.startVisionShare();
    cbA.take();
    EXPECT_EQ(a.onHandleVisionResource({"ua", "app"}, {0, 0, 100, 100}), 0);
    EXPECT_EQ(a.state(), 1u);
    EXPECT_TRUE(cbA.take().empty());

    EXPECT_EQ(a.onHandleVisionResource({"uc", "app"}, {0, 0, 100, 100}), 0);
    EXPECT_EQ(a.state(), 0u);
    EXPECT_EQ(cbA.take(), (std::vector<std::string>{"lock stop", "share start uc"}));
    // The same sharer again is not announced twice.
    a.onHandleVisionResource({"uc", "app"}, {0, 0, 50, 50});
    EXPECT_TRUE(cbA.take().empty());
}

TEST_F(VisionPair, UnusableReceivedAreasAreRefusedAfterTheSharerBookkeeping) {
    a.startVisionShare();
    b.startVisionFollow();
    const OrvaneVisionCtx before = b.view();
    const OvVision remote = b.remote();
    const OvVision bad[] = {{0, 0, 0, 100},       {0, 0, 100, 0},   {0, 0, -5, 100},
                            {kNaN, 0, 100, 100},  {0, 0, kNaN, 100}, {0, 0, 100, kNaN},
                            {0, 0, kInf, 100},    {1e30f, 0, 100, 100}, {0, 0, 1e20f, 100}};
    for (const OvVision& v : bad) {
        EXPECT_EQ(b.onHandleVisionResource({"admin", "admin"}, v), 1);
        EXPECT_EQ(b.view().offset.x, before.offset.x);
        EXPECT_EQ(b.view().scale.x, before.scale.x);
        EXPECT_EQ(b.remote().width, remote.width);
        EXPECT_EQ(b.state(), 2u);
    }
    EXPECT_TRUE(allFinite(b.storedNumbers()));
}

TEST_F(VisionPair, PageViewsMoveTheirOwnPageOnly) {
    EXPECT_EQ(b.onHandlePageVisionResource("doc0-99", {0, 0, 100, 100}), -2);
    EXPECT_EQ(b.onHandlePageVisionResource("doc0-1", {0, 0, kNaN, 100}), -2);
    EXPECT_EQ(b.onHandlePageVisionResource("doc0-1", {0, 0, 0, 100}), -2);

    uint32_t n = b.getTotalPageNum();
    ASSERT_FALSE(b.getPageId(kOrvaneWbCtrlAddPage, n, false).empty());
    const std::string other = b.getDocFile("doc0")->getPageIds()[1];
    const OrvaneVisionCtx before = b.view();
    EXPECT_EQ(b.onHandlePageVisionResource(other, {10, 20, 200, 200}), 0);
    EXPECT_EQ(b.view().offset.x, before.offset.x);
    OvPoint offset, scale;
    b.getCanvasPtr(other)->getWhiteboardViewInfo(offset, scale);
    EXPECT_FLOAT_EQ(scale.x, 2);
    EXPECT_FLOAT_EQ(offset.x, 10);

    EXPECT_EQ(b.onHandlePageVisionResource(b.getCurrentPageId(), {10, 20, 100, 200}), 0);
    EXPECT_FLOAT_EQ(b.view().scale.x, 2);
    EXPECT_FLOAT_EQ(b.view().offset.x, -40);  // letterboxed: 200 wide shown, 100 wanted
    EXPECT_FLOAT_EQ(b.view().offset.y, 20);
}

}  // namespace

// The service sends a clear back to its sender too: a "vision" clear that names no known sharer (the
// local participant's own stop coming back, a second clear, a clear with nobody sharing) reports
// no stop, and leaves the state at none.
TEST_F(VisionPair, AVisionClearWithNoSharerKnownReportsNoStop) {
    a.startVisionShare();
    EXPECT_EQ(cbB.take(), std::vector<std::string>{"share start admin"});
    EXPECT_EQ(a.stopVisionShare(), 0);
    EXPECT_EQ(cbB.take(), std::vector<std::string>{"share stop admin"});
    cbA.take();

    a.onVisionShareCleared();  // A's own clear, echoed
    EXPECT_TRUE(cbA.take().empty());
    EXPECT_EQ(a.state(), 0u);
    b.onVisionShareCleared();  // the same clear once more on B
    EXPECT_TRUE(cbB.take().empty());
    EXPECT_EQ(b.state(), 0u);
}
