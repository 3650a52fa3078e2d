// Two engines, each showing its board in a stand-in XComponent ("wbA", "wbB") with its overlay
// ("wbA-kelvo-label", "wbB-kelvo-label"). The test plays the host on its own thread (standing for
// the UI thread): it declares the components and windows, initialises them, forwards their surface
// callbacks and adds the windows to the engines, which make their renders on their work threads.
// A stroke drawn through A's input controller travels through A's work thread, the relay and B's
// work thread, and B's render presents it into B's window.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ace/xcomponent/touch_script.h"
#include "engine/tests/EngineParticipant.h"
#include "engine/tests/PixelProbe.h"
#include "input/tests/ManualClock.h"
#include "ohos/tests/XComponentHostKit.h"
#include "resources/StbCodec.h"

namespace {

using enginetest::EngineParticipant;
using enginetest::EngineRelay;
using xctest::HostComponent;
using namespace std::chrono_literals;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr auto kHangLimit = 30s;

struct Picture {
    zv::platform::PresentedFrame frame;
    bool darkNear(OvPoint p) const { return enginetest::darkNear(frame.rgba.data(), frame.width, p); }
    bool background(OvPoint p) const { return enginetest::background(frame.rgba.data(), frame.width, p); }
    int paintedNear(OvPoint p, int radius, bool light = false) const {
        return enginetest::paintedNear(frame.rgba.data(), frame.width, frame.height, p, radius, light);
    }
    void save(const std::string& name) const {
        const std::string path = std::string(ZV_TEST_OUTPUT_DIR) + "/" + name;
        EXPECT_NE(orvane::stbcodec::writePng(path.c_str(), frame.width, frame.height, 4, frame.rgba.data(),
                                             frame.width * 4),
                  0)
            << path;
    }
};

// One participant's window: the whiteboard XComponent and its overlay, as the host declares them.
struct Window {
    explicit Window(const std::string& id)
        : id(id), board(id, kWidth, kHeight), overlay(id + "-kelvo-label", kWidth, kHeight) {
        board.init();
        overlay.init();
        board.create();
        overlay.create();
    }
    std::string id;
    HostComponent board;
    HostComponent overlay;
};

class EngineXComponentWindows : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto [p, w] : {std::pair{&a, &wa}, std::pair{&b, &wb}}) {
            ASSERT_EQ(p->engine().addWhiteBoardView(w->id), 0);
            ASSERT_EQ(p->drain(), 0);
            ASSERT_EQ(p->engine().setWhiteboardViewSize({kWidth, kHeight}), 0);
        }
        relay.settle();
    }
    void TearDown() override {
        for (auto [p, w] : {std::pair{&a, &wa}, std::pair{&b, &wb}}) {
            EXPECT_EQ(p->engine().removeWhiteBoardView(w->id), 0);
            EXPECT_EQ(p->drain(), 0);
        }
    }

    // Waits for frames the window's board presents until one shows what `shows` looks for.
    Picture waitForFrame(Window& w, const std::function<bool(const Picture&)>& shows) {
        return waitForFrame(w.board.window, shows);
    }
    // The same for any window (the overlay's buffers land in its window's presented frames too).
    Picture waitForFrame(OHNativeWindow* window, const std::function<bool(const Picture&)>& shows) {
        Picture picture;
        uint64_t next = zv::platform::presentedFrame(window).number;
        for (;;) {
            picture.frame = zv::platform::presentedFrame(window);
            if (picture.frame.number > 0 && shows(picture)) return picture;
            next = std::max(next, picture.frame.number) + 1;
            if (!zv::platform::waitForPresentedFrame(window, next, kHangLimit)) {
                ADD_FAILURE() << "no frame showing it";
                return picture;
            }
        }
    }

    // Fires the touches queued on the window's board one at a time, as the host's UI thread does,
    // the clock moving on between them, and lets the participant's work thread finish each.
    void playTouches(Window& w, EngineParticipant& p, std::chrono::milliseconds step) {
        while (zv::platform::queuedTouchEventCount(w.board.component) > 0) {
            clock->advance(step);
            ASSERT_TRUE(zv::platform::fireTouchEvent(w.board.component, w.board.window));
            ASSERT_EQ(p.drain(), 0);
        }
    }

    // A one-finger stroke touched on A's XComponent; the points along it.
    std::vector<OvPoint> touchStrokeOnA() {
        const OvPoint from{40, 60}, to{280, 180};
        constexpr int kMoves = 30;
        zv::platform::TouchScript().down(0, from.x, from.y).moveTo(0, to.x, to.y, kMoves).up(0).queueOn(wa.board.component);
        playTouches(wa, a, 10ms);
        std::vector<OvPoint> along;
        for (int i = 0; i <= kMoves; ++i) {
            const float t = static_cast<float>(i) / kMoves;
            along.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        return along;
    }

    std::shared_ptr<IOvShapeObj> drawStroke(const std::vector<OvPoint>& points) {
        IOrvaneWbExternalController& input = a.input();
        auto shape = input.onShapeDrawStart(kOvDrawPen, points.front());
        if (!shape) return nullptr;
        for (size_t i = 1; i < points.size(); ++i) {
            clock->advance(10ms);
            EXPECT_EQ(input.onShapeDrawInProgress(points[i], false), 0);
            EXPECT_EQ(a.drain(), 0);
        }
        EXPECT_EQ(input.onShapeDrawEnd(points.back()), 0);
        EXPECT_EQ(a.drain(), 0);
        return shape;
    }

    static std::vector<OvPoint> diagonal() {
        std::vector<OvPoint> points;
        for (int i = 0; i < 20; ++i) points.push_back({40.0f + 12.0f * i, 60.0f + 6.0f * i});
        return points;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    EngineRelay relay{2, clock};
    EngineParticipant& a = relay.at(0);
    EngineParticipant& b = relay.at(1);
    Window wa{"wbA"};
    Window wb{"wbB"};
};

bool strokeShown(const Picture& picture, const std::vector<OvPoint>& points) {
    // A drawn board, not a cleared frame (transparent black reads as dark everywhere).
    if (picture.darkNear({10, 10})) return false;
    for (size_t i = 1; i < points.size(); i += 3)
        if (!picture.darkNear(points[i])) return false;
    return true;
}

void expectBoardAround(const Picture& picture) {
    for (OvPoint away : {OvPoint{40, 180}, OvPoint{280, 40}, OvPoint{160, 20}})
        EXPECT_TRUE(picture.background(away)) << away.x << "," << away.y;
}

TEST_F(EngineXComponentWindows, AStrokeDrawnThroughAsInputAppearsInBsWindow) {
    const auto points = diagonal();
    ASSERT_NE(drawStroke(points), nullptr);
    relay.settle();
    ASSERT_EQ(b.drain(), 0);
    EXPECT_EQ(relay.failedDeliveries(), 0u);

    const Picture inB = waitForFrame(wb, [&](const Picture& p) { return strokeShown(p, points); });
    EXPECT_TRUE(strokeShown(inB, points));
    expectBoardAround(inB);
    inB.save("xcomponent_wbB.png");
    const Picture inA = waitForFrame(wa, [&](const Picture& p) { return strokeShown(p, points); });
    inA.save("xcomponent_wbA.png");
    for (Window* w : {&wa, &wb}) {
        Picture overlay{zv::platform::presentedFrame(w->overlay.window)};
        if (overlay.frame.number > 0) overlay.save("xcomponent_" + w->id + "-kelvo-label.png");
    }
}

// The pen chosen through A's input controller and a stroke drawn by touches on A's XComponent
// (the host's touch entry point and A's render): the stroke reaches B's presented frame.
TEST_F(EngineXComponentWindows, APenStrokeTouchedOnAAppearsInBsWindow) {
    ASSERT_EQ(a.input().setDrawType(kOvDrawPen), 0);
    ASSERT_EQ(a.drain(), 0);
    const auto along = touchStrokeOnA();
    relay.settle();
    ASSERT_EQ(b.drain(), 0);
    EXPECT_EQ(relay.failedDeliveries(), 0u);

    const Picture inB = waitForFrame(wb, [&](const Picture& p) { return strokeShown(p, along); });
    EXPECT_TRUE(strokeShown(inB, along));
    expectBoardAround(inB);
    inB.save("xcomponent_wbB_touched_pen.png");
}

// The pen chosen while A has no window: the render made when the window is added again takes the
// input controller's tool, so A's touches draw in A's own window.
TEST_F(EngineXComponentWindows, ThePenChosenBeforeTheWindowIsAddedDrawsByTouch) {
    ASSERT_EQ(a.engine().removeWhiteBoardView(wa.id), 0);
    ASSERT_EQ(a.drain(), 0);
    ASSERT_EQ(a.input().setDrawType(kOvDrawPen), 0);
    ASSERT_EQ(a.drain(), 0);
    ASSERT_EQ(a.engine().addWhiteBoardView(wa.id), 0);
    ASSERT_EQ(a.drain(), 0);
    ASSERT_EQ(a.engine().setWhiteboardViewSize({kWidth, kHeight}), 0);
    const auto along = touchStrokeOnA();

    const Picture inA = waitForFrame(wa, [&](const Picture& p) { return strokeShown(p, along); });
    EXPECT_TRUE(strokeShown(inA, along));
    expectBoardAround(inA);
}

// A's pointer as a remote cursor: with cursor sync on A and remote cursors shown on B, A's cursor
// and its name label appear in B's overlay buffer, and go when A withdraws the cursor.
TEST_F(EngineXComponentWindows, AsCursorWithItsNameAppearsInBsOverlayAndGoesWhenWithdrawn) {
    ASSERT_EQ(a.input().enableCursorSync(true), 0);
    ASSERT_EQ(a.input().enableMovePosSync(true), 0);  // the selection tool's pointer is sent too
    b.controller().showRemoteCursor(true);  // set-up the engine does not offer yet
    const OvPoint at{120, 100};
    clock->advance(200ms);  // past the send interval since the start
    ASSERT_EQ(a.input().onCursorPos(at, false, kOrvaneAlignLeft), 0);
    ASSERT_EQ(a.drain(), 0);
    relay.settle();
    ASSERT_EQ(b.drain(), 0);

    constexpr int kNear = 80;
    const Picture shown = waitForFrame(wb.overlay.window, [&](const Picture& p) { return p.paintedNear(at, kNear) > 0; });
    shown.save("xcomponent_wbB-kelvo-label_cursor.png");
    EXPECT_GT(shown.paintedNear(at, kNear), 100);                  // the cursor picture and the label box
    EXPECT_GT(shown.paintedNear(at, kNear, true), 0);              // the name's white text on the label
    EXPECT_EQ(shown.paintedNear({kWidth - 1, kHeight - 1}, 40), 0);  // the rest of the overlay is clear
    const Picture inA{zv::platform::presentedFrame(wa.overlay.window)};
    if (inA.frame.number > 0) inA.save("xcomponent_wbA-kelvo-label_cursor.png");

    ASSERT_EQ(a.input().onCursorClear(true), 0);
    ASSERT_EQ(a.drain(), 0);
    relay.settle();
    ASSERT_EQ(b.drain(), 0);
    const Picture gone = waitForFrame(wb.overlay.window, [&](const Picture& p) { return p.paintedNear(at, kNear) == 0; });
    EXPECT_EQ(gone.paintedNear(at, kNear), 0);
    EXPECT_EQ(relay.failedDeliveries(), 0u);
}

// A rectangle drawn on A is selected and dragged by touches on A's XComponent (the host's touch
// entry point, A's render and overlay): the move reaches B's presented frame, and one undo on A
// puts the rectangle back on both boards.
TEST_F(EngineXComponentWindows, ASelectionDraggedOnAMovesOnBAndOneUndoPutsItBack) {
    IOrvaneWbExternalController& input = a.input();
    ASSERT_NE(input.onShapeDrawStart(kOvDrawRect, {60, 60}), nullptr);
    clock->advance(10ms);
    EXPECT_EQ(input.onShapeDrawInProgress({140, 120}, false), 0);
    EXPECT_EQ(input.onShapeDrawEnd({140, 120}), 0);
    ASSERT_EQ(a.drain(), 0);
    relay.settle();
    ASSERT_EQ(b.drain(), 0);
    const OvPoint oldTop{100, 60}, newBottom{140, 160};
    waitForFrame(wb, [&](const Picture& p) { return p.darkNear(oldTop) && p.background(newBottom); });

    // Press to select, press on it again and drag it 40 px right and down, release.
    zv::platform::TouchScript()
        .down(0, 60, 80)
        .up(0)
        .down(0, 60, 80)
        .moveTo(0, 100, 120, 10)
        .up(0)
        .queueOn(wa.board.component);
    playTouches(wa, a, 20ms);
    ASSERT_EQ(a.drain(), 0);
    relay.settle();
    ASSERT_EQ(b.drain(), 0);
    const Picture moved = waitForFrame(wb, [&](const Picture& p) { return p.darkNear(newBottom) && p.background(oldTop); });
    EXPECT_TRUE(moved.darkNear(newBottom));
    EXPECT_TRUE(moved.background(oldTop));
    moved.save("xcomponent_wbB_dragged.png");

    ASSERT_EQ(input.undo(), 0);
    ASSERT_EQ(a.drain(), 0);
    relay.settle();
    ASSERT_EQ(b.drain(), 0);
    for (Window* w : {&wb, &wa}) {
        const Picture back = waitForFrame(*w, [&](const Picture& p) { return p.darkNear(oldTop) && p.background(newBottom); });
        EXPECT_TRUE(back.darkNear(oldTop)) << w->id;
        EXPECT_TRUE(back.background(newBottom)) << w->id;
    }
    EXPECT_EQ(relay.failedDeliveries(), 0u);
}

// The app goes to the background and comes back: B's surface is destroyed and created again, and
// the host does not remove and re-add the window.
TEST_F(EngineXComponentWindows, BsSurfaceDestroyedAndCreatedAgainShowsTheBoardAgain) {
    const auto points = diagonal();
    ASSERT_NE(drawStroke(points), nullptr);
    relay.settle();
    ASSERT_EQ(b.drain(), 0);
    waitForFrame(wb, [&](const Picture& p) { return strokeShown(p, points); });

    wb.board.destroy();
    const uint64_t before = zv::platform::presentedFrame(wb.board.window).number;
    wb.board.create();
    ASSERT_TRUE(zv::platform::waitForPresentedFrame(wb.board.window, before + 1, kHangLimit));
    const Picture again = waitForFrame(wb, [&](const Picture& p) { return strokeShown(p, points); });
    EXPECT_GT(again.frame.number, before);
    EXPECT_TRUE(strokeShown(again, points));
    expectBoardAround(again);
}

// B's window is removed and added again on B's work thread while the UI thread keeps touching
// B's board: no hang, and B's board shows the stroke afterwards.
TEST_F(EngineXComponentWindows, BsWindowRemovedAndAddedAgainWhileTouchesArrive) {
    constexpr int kRounds = 20;
    constexpr int kTouches = 400;
    const auto points = diagonal();
    ASSERT_NE(drawStroke(points), nullptr);
    relay.settle();
    std::thread ui([&] {
        for (int i = 0; i < kTouches; ++i) wb.board.touch(static_cast<float>(i % kWidth), 10);
    });
    // A's cursor keeps arriving at B while B's window comes and goes.
    ASSERT_EQ(a.input().enableCursorSync(true), 0);
    ASSERT_EQ(a.input().enableMovePosSync(true), 0);
    b.controller().showRemoteCursor(true);
    for (int i = 0; i < kRounds; ++i) {
        clock->advance(200ms);
        EXPECT_EQ(a.input().onCursorPos({20.0f + 10 * i, 50}, false, kOrvaneAlignLeft), 0);
        EXPECT_EQ(a.drain(), 0);
        relay.settle();
        EXPECT_EQ(b.engine().removeWhiteBoardView(wb.id), 0);
        EXPECT_EQ(b.engine().addWhiteBoardView(wb.id), 0);
        EXPECT_EQ(b.drain(), 0);
    }
    ui.join();
    EXPECT_EQ(b.engine().setWhiteboardViewSize({kWidth, kHeight}), 0);
    const Picture after = waitForFrame(wb, [&](const Picture& p) { return strokeShown(p, points); });
    EXPECT_TRUE(strokeShown(after, points));
    EXPECT_EQ(zv::platform::requestedBufferCount(wb.overlay.window), 0);
}

}  // namespace
