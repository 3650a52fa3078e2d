// Strokes between two whole engines: drawn on A's host thread through the input controller the
// engine hands out, carried by A's work thread, A's sink and the relay to B, and drawn from B's
// page by B's controller on a headless render thread. Time is a manual clock shared by both
// input controllers; barriers drain the work loops.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <atomic>
#include <cmath>
#include <latch>

#include "controller/tests/GlRenderThread.h"
#include "engine/tests/EngineParticipant.h"
#include "engine/tests/PagePicture.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/tests/ManualClock.h"
#include "input/tests/RecordingInputCallback.h"
#include "resources/StbCodec.h"
#include "shapes/IOvShapeObj.h"

namespace {

using enginetest::EngineParticipant;
using enginetest::EngineRelay;
using enginetest::PagePicture;
using enginetest::drawPage;
using enginetest::kHeight;
using enginetest::kWidth;
using namespace std::chrono_literals;

// One object message A's sink took: the text and its final flag.
struct SentMessage {
    std::string text;
    bool finalState = false;
};

// The object messages of a sink that name the shape, in order.
std::vector<SentMessage> messagesNaming(EngineParticipant& p, const OvShapeID& id) {
    std::vector<SentMessage> out;
    for (const auto& report : p.sink().named("onSendData(")) {
        const std::string& text = report.text;
        if (text.find("\"" + id.id + "\"") == std::string::npos) continue;
        // "onSendData(<message>,<type>,<final>)"
        out.push_back({text, text[text.size() - 2] == '1'});
    }
    return out;
}

class EngineStrokes : public ::testing::Test {
protected:
    void SetUp() override {
        for (EngineParticipant* p : {&a, &b}) ASSERT_EQ(p->controller().setWhiteboardViewSize({kWidth, kHeight}), 0);
        relay.settle();
    }

    // A stroke on A's host thread: each move is carried out before the clock moves on.
    std::shared_ptr<IOvShapeObj> draw(OvWbDrawType type, const std::vector<OvPoint>& points,
                                      std::chrono::milliseconds step = 10ms) {
        IOrvaneWbExternalController& input = a.input();
        auto shape = input.onShapeDrawStart(type, points.front());
        if (!shape) return nullptr;
        for (size_t i = 1; i < points.size(); ++i) {
            clock->advance(step);
            EXPECT_EQ(input.onShapeDrawInProgress(points[i], false), 0);
            EXPECT_EQ(a.drain(), 0);
        }
        EXPECT_EQ(input.onShapeDrawEnd(points.back()), 0);
        EXPECT_EQ(a.drain(), 0);
        return shape;
    }

    static std::vector<OvPoint> diagonal(int count) {
        std::vector<OvPoint> points;
        for (int i = 0; i < count; ++i)
            points.push_back({40.0f + 240.0f * i / (count - 1), 60.0f + 120.0f * i / (count - 1)});
        return points;
    }

    // One fade step on each engine's work thread.
    void tickBoth() {
        for (EngineParticipant* p : {&a, &b}) {
            auto input = p->engine().inputController();
            ASSERT_EQ(p->engine().loop().sync([&] { input->vanishTick(); }), 0);
        }
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    EngineRelay relay{2, clock};
    EngineParticipant& a = relay.at(0);
    EngineParticipant& b = relay.at(1);
};

// The pen stroke with the worker-thread option on (handed-off calls run on the work thread) and
// off on both engines (every call runs on its caller's thread, here the test's).
class EngineStrokesWorkerThread : public EngineStrokes, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        const uint8_t on = GetParam() ? 1 : 0;
        for (EngineParticipant* p : {&a, &b}) {
            uint8_t value = on;
            ASSERT_EQ(p->engine().setOption(kOptionWorkerThread, &value, 1), 0);
        }
        EngineStrokes::SetUp();
    }
    // The thread on which A's engine passes on the message of its stroke's start.
    std::string expectedSendThread() {
        if (!GetParam()) return currentThreadName();
        std::string name;
        EXPECT_EQ(a.engine().loop().sync([&] { name = currentThreadName(); }), 0);
        return name;
    }
};

INSTANTIATE_TEST_SUITE_P(Option, EngineStrokesWorkerThread, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST_P(EngineStrokesWorkerThread, APenStrokeOnAAppearsOnBAsAsShape) {
    const size_t before = relay.delivered();
    relay.settle();
    EXPECT_EQ(relay.delivered(), before) << "nothing reaches B while A is idle";

    const auto points = diagonal(25);
    auto mine = draw(kOvDrawPen, points);
    ASSERT_NE(mine, nullptr);
    const OvShapeID id = mine->getShapeId();
    EXPECT_EQ(id.user, a.user());

    const auto sent = messagesNaming(a, id);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_FALSE(sent.front().finalState) << "the start";
    EXPECT_TRUE(sent.back().finalState);
    for (size_t i = 0; i + 1 < sent.size(); ++i) EXPECT_FALSE(sent[i].finalState) << i;
    // 24 moves 10 ms apart: the first move, then one more than 100 ms after each send.
    EXPECT_EQ(sent.size(), 2u + 3u) << "start, interims at 10, 120 and 230 ms, final";
    // The start runs on the host thread and its message reaches the sink through the engine's
    // hand-off: on the work thread with the option on, on the host thread with it off.
    std::string startThread;
    for (const auto& report : a.sink().named("onSendData(")) {
        if (report.text.find("\"" + id.id + "\"") == std::string::npos) continue;
        startThread = report.thread;
        break;
    }
    EXPECT_EQ(startThread, expectedSendThread());

    relay.settle();
    EXPECT_EQ(relay.failedDeliveries(), 0u);
    auto theirs = b.shape(id);
    ASSERT_NE(theirs, nullptr);
    OvWbDrawType type = kOvDrawUnknown;
    theirs->getType(type);
    EXPECT_EQ(type, kOvDrawPen);
    EXPECT_EQ(theirs->getUserId(), a.user());
    std::vector<float> sentPoints, receivedPoints;
    mine->getPointData(sentPoints);
    theirs->getPointData(receivedPoints);
    ASSERT_EQ(receivedPoints.size(), sentPoints.size());
    for (size_t i = 0; i < sentPoints.size(); ++i) EXPECT_NEAR(receivedPoints[i], sentPoints[i], 0.01) << i;

    const PagePicture page = drawPage(b);
    ASSERT_TRUE(page.glOk) << "no headless GL context";
    const std::string png = std::string(ZV_TEST_OUTPUT_DIR) + "/two_engines_b_page.png";
    EXPECT_NE(orvane::stbcodec::writePng(png.c_str(), kWidth, kHeight, 4, page.rgba.data(), kWidth * 4), 0);
    for (size_t i = 2; i < points.size(); i += 5) EXPECT_TRUE(page.darkNear(points[i])) << points[i].x;
    for (OvPoint away : {OvPoint{40, 180}, OvPoint{280, 60}, OvPoint{160, 30}})
        EXPECT_TRUE(page.background(away)) << away.x << "," << away.y;
}

TEST_F(EngineStrokes, UndoOnARemovesTheStrokeOnBAndRedoBringsItBack) {
    const auto points = diagonal(12);
    auto mine = draw(kOvDrawPen, points);
    ASSERT_NE(mine, nullptr);
    const OvShapeID id = mine->getShapeId();
    relay.settle();
    ASSERT_TRUE(b.holds(id));

    ASSERT_EQ(a.input().undo(), 0);
    relay.settle();
    EXPECT_FALSE(a.holds(id));
    EXPECT_FALSE(b.holds(id));
    PagePicture page = drawPage(b);
    ASSERT_TRUE(page.glOk);
    for (size_t i = 1; i < points.size(); i += 3) EXPECT_TRUE(page.background(points[i])) << points[i].x;

    ASSERT_EQ(a.input().redo(), 0);
    relay.settle();
    EXPECT_TRUE(b.holds(id));
    page = drawPage(b);
    for (size_t i = 1; i < points.size(); i += 3) EXPECT_TRUE(page.darkNear(points[i])) << points[i].x;
    EXPECT_EQ(relay.failedDeliveries(), 0u);
}

TEST_F(EngineStrokes, AVanishingPenFadesOnBothAndOnlyItsCreatorSendsTheClear) {
    auto mine = draw(kOvDrawVanishingPen, diagonal(8));
    ASSERT_NE(mine, nullptr);
    const OvShapeID id = mine->getShapeId();
    relay.settle();
    auto theirs = b.shape(id);
    ASSERT_NE(theirs, nullptr);

    clock->advance(1000ms);
    tickBoth();
    for (const auto& shape : {mine, theirs}) {
        OvShapeObjStyle style;
        shape->getStyle(style);
        EXPECT_FLOAT_EQ(style.lineColor.a, 0.75f);
    }
    clock->advance(3001ms);
    tickBoth();
    EXPECT_FALSE(a.holds(id));
    EXPECT_FALSE(b.holds(id)) << "removed by B's own fade";
    relay.settle();
    EXPECT_EQ(a.sink().named("onSendClearReq(").size(), 1u);
    EXPECT_TRUE(b.sink().named("onSendClearReq(").empty());
}

TEST_F(EngineStrokes, ARectangleWithLocalDrawModeOffSendsOnlyItsStartAndEnd) {
    a.controller().enableLocalDrawMode(false);
    ASSERT_EQ(a.drain(), 0);
    auto rect = draw(kOvDrawRect, {{50, 50}, {80, 70}, {120, 100}, {160, 140}}, 150ms);
    ASSERT_NE(rect, nullptr);
    const auto sent = messagesNaming(a, rect->getShapeId());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[0].finalState);
    EXPECT_TRUE(sent[1].finalState);

    auto pen = draw(kOvDrawPen, diagonal(6), 150ms);
    EXPECT_EQ(messagesNaming(a, pen->getShapeId()).size(), 2u + 5u) << "a pen still sends as it grows";
    relay.settle();
    EXPECT_TRUE(b.holds(rect->getShapeId()));
}

TEST_F(EngineStrokes, ATapReturnsOneSendsOneHiddenFinalRecordAndLeavesNoUndoStep) {
    IOrvaneWbExternalController& input = a.input();
    auto shape = input.onShapeDrawStart(kOvDrawPen, {100, 100});
    ASSERT_NE(shape, nullptr);
    int result = 0;
    ASSERT_EQ(a.engine().loop().sync([&] { result = input.onShapeDrawEnd({100, 100}); }), 0);
    EXPECT_EQ(result, 1);
    const auto sent = messagesNaming(a, shape->getShapeId());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[1].finalState);
    bool canUndo = true, canRedo = true;
    input.getUndoRedoStatus(canUndo, canRedo);
    EXPECT_FALSE(canUndo);
    relay.settle();
    auto theirs = b.shape(shape->getShapeId());
    ASSERT_NE(theirs, nullptr);
    EXPECT_FALSE(theirs->getVisible());
}

TEST_F(EngineStrokes, AsCursorReachesBsInputCallbackWhenBShowsRemoteCursors) {
    RecordingInputCallback seen;
    b.input().setCallback(&seen);
    b.controller().showRemoteCursor(true);
    ASSERT_EQ(a.input().enableCursorSync(true), 0);
    draw(kOvDrawPen, diagonal(6));
    relay.settle();
    b.input().setCallback(nullptr);

    std::vector<OrvaneCursor> cursors;
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        cursors = seen.added;
        cursors.insert(cursors.end(), seen.updated.begin(), seen.updated.end());
    }
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.back().user, a.user());
    EXPECT_NEAR(cursors.back().x, 280, 0.5);
    EXPECT_NEAR(cursors.back().y, 180, 0.5);
}

// Strokes drawn on A's host thread while a render thread draws A's page (run under TSan too).
TEST_F(EngineStrokes, StrokesOnTheHostThreadWhileARenderThreadDrawsThePage) {
    std::latch start(2);
    std::atomic<bool> done{false};
    std::atomic<int> passes{0};
    ctltest::GlRenderThread render(start, kWidth, kHeight, [&](IOvGraphicsDraw* backend) {
        while (!done || passes < 3) {
            a.controller().draw(backend);
            ++passes;
        }
        a.controller().clearDraw(backend);
    });
    start.arrive_and_wait();
    IOrvaneWbExternalController& input = a.input();
    std::vector<std::shared_ptr<IOvShapeObj>> shapes;
    for (int s = 0; s < 8; ++s) {
        const OvWbDrawType type = s % 2 == 0 ? kOvDrawPen : kOvDrawVanishingPen;
        auto shape = input.onShapeDrawStart(type, {20.0f + s, 20.0f});
        ASSERT_NE(shape, nullptr);
        for (int i = 1; i <= 40; ++i) input.onShapeDrawInProgress({20.0f + s + 6 * i, 20.0f + 5 * i}, false);
        input.onShapeDrawEnd({260, 220});
        if (type == kOvDrawPen) shapes.push_back(shape);
    }
    ASSERT_EQ(a.drain(), 0);
    done = true;
    render.join();
    ASSERT_TRUE(render.glOk());
    for (const auto& shape : shapes) EXPECT_TRUE(a.holds(shape->getShapeId()));
}

}  // namespace
