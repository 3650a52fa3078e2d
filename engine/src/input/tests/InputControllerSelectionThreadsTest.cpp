// Selection with the work loop on a thread of its own: a selection right after a stroke's end,
// both from the host thread while the end is still queued on the work thread. Run under TSan too.
#include <latch>

#include "input/tests/WorkLoopFixture.h"

namespace {

class SelectionOnWorkLoop : public InputOnWorkLoop {};

// The moves and the end are queued on the work thread when the selection comes: it must not
// finish the stroke before them.
TEST_F(SelectionOnWorkLoop, AStrokeEndedAndAtOnceFollowedByASelectionKeepsItsEndAndUndoRemovesIt) {
    struct Case {
        const char* name;
        std::function<void()> select;
    } cases[] = {
        {"point", [this] { input->onShapeSelect(OvPoint{310, 230}); }},
        {"segment", [this] { input->onShapeSelect(OvPoint{300, 230}, OvPoint{310, 230}); }},
        {"region", [this] { input->onShapeSelect(OvRectRgn{300, 225, 310, 235}); }},
        {"clip", [this] { input->onShapeClip(OvPoint{310, 230}); }},
        {"segment clip", [this] { input->onShapeClip(OvPoint{300, 230}, OvPoint{310, 230}); }},
    };
    float y = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = input->onShapeDrawStart(kOvDrawPen, {10, y});
        ASSERT_NE(shape, nullptr);
        for (int i = 1; i <= 300; ++i) input->onShapeDrawInProgress({10.0f + i * 0.5f, y + (i % 5)}, false);
        const OvPoint end{250, y + 20};
        ASSERT_EQ(input->onShapeDrawEnd(end), 0);
        c.select();
        input->waitProgress();

        std::vector<float> points;
        shape->getPointData(points);
        ASSERT_GE(points.size(), 2u);
        EXPECT_FLOAT_EQ(points[points.size() - 2], end.x);
        EXPECT_FLOAT_EQ(points.back(), end.y);
        size_t finals = 0;
        for (const auto& r : board->records())
            if (r.id == shape->getShapeId() && r.finalState) ++finals;
        EXPECT_EQ(finals, 1u);

        ASSERT_EQ(input->undo(), 0);
        input->waitProgress();
        EXPECT_EQ(board->shapeOnPage(shape->getShapeId()), nullptr) << "undo removes the stroke";
        y += 40;
    }
}

// An area-eraser gesture whose clip has joined the gesture's set on the work thread and whose end
// is still queued there when the host selects anew: the selection empties the set only after the
// end has split the clipped stroke.
TEST_F(SelectionOnWorkLoop, ASelectionWhileAnAreaEraserEndIsQueuedLeavesTheClippedStrokeSplit) {
    constexpr OrvaneWbDrawEvent kAreaEraserStart = 10;
    constexpr OrvaneWbDrawEvent kAreaEraserEnd = 11;
    struct Case {
        const char* name;
        std::function<void(float y)> select;
    } cases[] = {
        {"segment", [this](float y) { input->onShapeSelect(OvPoint{0, y + 20}, OvPoint{10, y + 20}); }},
        {"region", [this](float y) { input->onShapeSelect(OvRectRgn{0, y + 10, 10, y + 30}); }},
    };
    float y = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pen = input->onShapeDrawStart(kOvDrawPen, {20, y});
        ASSERT_NE(pen, nullptr);
        for (int i = 1; i <= 20; ++i) input->onShapeDrawInProgress({20.0f + 14 * i, y}, false);
        ASSERT_EQ(input->onShapeDrawEnd({300, y}), 0);
        input->waitProgress();

        ASSERT_EQ(input->onShapeActionGroupBegin(kAreaEraserStart), 0);
        ASSERT_EQ(input->onShapeClip(OvPoint{150, y}), 0);
        // Holds the work thread once the clip's share of the gesture has run there.
        std::latch held(1), release(1);
        work->loop.async([&] {
            held.count_down();
            release.wait();
        });
        held.wait();
        ASSERT_EQ(input->onShapeActionGroupEnd(kAreaEraserEnd), 0);
        c.select(y);
        release.count_down();
        input->waitProgress();

        EXPECT_EQ(board->shapeOnPage(pen->getShapeId()), nullptr) << "split into pieces at the gesture's end";
        y += 60;
    }
}

// A select's flush reports back to the host, which calls in again; teardown with edits queued.
TEST_F(SelectionOnWorkLoop, CallbacksCallBackInAndTeardownWithEditsQueued) {
    RecordingInputCallback callback;
    callback.onNote = [&](const std::string&) { input->onShapeSelect(OvPoint{300, 230}); };
    input->setCallback(&callback);
    auto shape = input->onShapeDrawStart(kOvDrawPolygon, {20, 20});
    ASSERT_NE(shape, nullptr);
    input->onShapeDrawInProgress({80, 20}, true);
    input->onShapeDrawInProgress({80, 80}, true);
    // The open polygon is finished by the selection, which reports the forced end.
    input->onShapeSelect(OvPoint{20, 20});
    input->waitProgress();
    input->setCallback(nullptr);
    EXPECT_FALSE(callback.takeNotes().empty());

    input->onShapeActionGroupBegin(0);
    for (int i = 0; i < 200; ++i) input->onShapeMove({20.0f + i, 20, 80.0f + i, 80}, shape, nullptr);
    input->onShapeActionGroupEnd(0);
    input->onShapeRemove(shape);
    work->stop();
    input->cleanup();
    input.reset();
    EXPECT_FALSE(board->records().empty());
}

}  // namespace
