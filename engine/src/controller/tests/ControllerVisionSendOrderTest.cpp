// A share started on one thread while the view changes on another: the share's send reads the view,
// the other thread changes the view and sends it, and only then does the share's send go out with
// the view it read. The follower must still end on the sharer's current view. The share's send is
// held between reading the view and sending it, so the interleaving is the same on every run.
#include <atomic>
#include <cmath>
#include <functional>
#include <ostream>
#include <future>
#include <thread>

#include "controller/tests/ViewTestKit.h"
#include "controller/tests/Watchdog.h"

using namespace viewtest;

namespace {

// A controller whose next vision send, once armed, stops after reading the view: it reports the
// view it read and waits until it is released.
class HeldVisionController : public ViewController {
public:
    void holdNextSend() { armed_ = true; }
    OvVision waitUntilViewTaken() { return taken_.get_future().get(); }
    void releaseSend() { release_.set_value(); }

protected:
    void visionViewTaken(const OvVision& view) override {
        if (!armed_.exchange(false)) return;
        taken_.set_value(view);
        released_.wait();
    }

private:
    std::atomic<bool> armed_{false};
    std::promise<OvVision> taken_;
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

bool sameArea(const OvVision& a, const OvVision& b) {
    // The wire carries six decimals: equal up to a small relative tolerance.
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-4f * std::max(1.0f, std::fabs(y)); };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}

struct ViewChange {
    const char* name;
    std::function<int(ViewController&)> change;
};

void PrintTo(const ViewChange& c, std::ostream* os) { *os << c.name; }

// A shares with B following its messages; A's next vision send can be held.
class HeldSharePair : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(setUpVisionPair(a, cbA, b, cbB)); }

    HeldVisionController a;
    ViewController b;
    ViewCallback cbA, cbB;
};

class VisionSendOrder : public HeldSharePair, public ::testing::WithParamInterface<ViewChange> {};

TEST_P(VisionSendOrder, AViewChangeOvertakingTheSharesSendStillReachesTheFollower) {
    a.holdNextSend();
    std::thread share([this] { EXPECT_EQ(a.startVisionShare(), 0); });
    const OvVision readByShare = a.waitUntilViewTaken();

    // The share is on: the change is sent at once, ahead of the share's held send.
    EXPECT_EQ(GetParam().change(a), 0);
    const OvVision changed = a.view().toVision();
    EXPECT_FALSE(sameArea(changed, readByShare)) << "the change must move the view";
    EXPECT_TRUE(sameArea(b.remote(), changed));

    a.releaseSend();
    share.join();

    // The held send went out last with the older view; the follower still has the current one.
    EXPECT_TRUE(sameArea(b.remote(), changed));
    EXPECT_EQ(b.startVisionFollow(), 0);
    EXPECT_EQ(b.state(), 2u);
    OvPoint scale, offset;
    letterbox(changed, b.view().viewSize, scale, offset);
    EXPECT_NEAR(b.view().scale.x, scale.x, 1e-4f * scale.x);
    EXPECT_NEAR(b.view().offset.x, offset.x, 1e-3f);
    EXPECT_NEAR(b.view().offset.y, offset.y, 1e-3f);
}

// With no change in between, the share sends its view once.
TEST_F(HeldSharePair, AShareWithNoChangeInBetweenSendsItsViewOnce) {
    a.holdNextSend();
    std::thread share([this] { EXPECT_EQ(a.startVisionShare(), 0); });
    const OvVision readByShare = a.waitUntilViewTaken();
    a.releaseSend();
    share.join();
    EXPECT_EQ(cbA.sent.size(), 1u);
    EXPECT_TRUE(sameArea(b.remote(), readByShare));
}

// A sharer made a viewer while its send is held sends nothing more: its re-sends end although the
// share is still on and the view changed (a viewer's send goes nowhere, so waiting for the view to
// match what went out would never end).
TEST_F(HeldSharePair, ASharerMadeViewerDuringTheHeldSendStopsResending) {
    ctltest::Watchdog watchdog("re-sends of a sharer made viewer");
    a.holdNextSend();
    std::thread share([this] { EXPECT_EQ(a.startVisionShare(), 0); });
    a.waitUntilViewTaken();
    EXPECT_EQ(a.setWhiteboardZoomScale(2), 0);
    a.setUserRole(kOrvaneRoleViewer);
    const size_t sentBefore = cbA.sent.size();
    a.releaseSend();
    share.join();
    EXPECT_EQ(cbA.sent.size(), sentBefore + 1) << "only the held send goes out";
}

INSTANTIATE_TEST_SUITE_P(
    CallerThreadChanges, VisionSendOrder,
    ::testing::Values(ViewChange{"Zoom", [](ViewController& c) { return c.setWhiteboardZoomScale(2); }},
                      ViewChange{"Move", [](ViewController& c) { return c.moveWhiteboardView(40, -30); }},
                      ViewChange{"ScaleAround", [](ViewController& c) { return c.scaleWhiteboardView(1.5f, {100, 100}); }}),
    [](const ::testing::TestParamInfo<ViewChange>& info) { return std::string(info.param.name); });

}  // namespace
