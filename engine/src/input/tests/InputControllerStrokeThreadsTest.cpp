// Strokes with the work loop on a thread of its own: the host thread starts strokes (each start
// finishing the open polygon before it, which records for undo) while undos run on the work
// thread; callbacks that call back in; teardown with moves still queued. Run under TSan too.
#include <algorithm>
#include <atomic>
#include <thread>

#include "input/tests/WorkLoopFixture.h"

namespace {

class StrokesOnWorkLoop : public InputOnWorkLoop {};

TEST_F(StrokesOnWorkLoop, FlushesOfTheHostThreadsStartsAndUndosShareOneHistory) {
    constexpr int kPolygons = 40;
    for (int i = 0; i < kPolygons; ++i) {
        // The start finishes the polygon left open before it and records it.
        ASSERT_NE(input->onShapeDrawStart(kOvDrawPolygon, {10.0f + i, 10}), nullptr);
        ASSERT_EQ(input->onShapeDrawInProgress({60.0f + i, 10}, true), 0);
        ASSERT_EQ(input->onShapeDrawInProgress({60.0f + i, 70}, true), 0);
    }
    ASSERT_EQ(input->onShapeDrawCancel(), 0);  // the last one: hidden, not recorded
    for (int i = 1; i < kPolygons; ++i) ASSERT_EQ(input->undo(), 0);
    input->waitProgress();
    EXPECT_EQ(input->getActionCount(), static_cast<uint32_t>(2 * (kPolygons - 1)));
    bool canUndo = true, canRedo = false;
    input->getUndoRedoStatus(canUndo, canRedo);
    EXPECT_FALSE(canUndo) << "every flushed polygon was undone";
    EXPECT_TRUE(canRedo);
}

// Page switches reported on the work thread (as received messages cause them) change the current
// history while the host thread's stroke starts record into it.
TEST_F(StrokesOnWorkLoop, PageSwitchesOnTheWorkThreadWhileTheHostThreadStartsStrokes) {
    constexpr int kPolygons = 30;
    std::atomic<bool> drawing{true};
    std::thread receiver([&] {
        for (int i = 0; i < 2000 && (drawing || i < 50); ++i) {
            const std::string page = i % 2 == 0 ? "doc0-2" : "doc0-1";
            work->loop.async([this, page] { input->onPageUpdate(page); });
        }
    });
    for (int i = 0; i < kPolygons; ++i) {
        ASSERT_NE(input->onShapeDrawStart(kOvDrawPolygon, {10.0f + i, 10}), nullptr);
        ASSERT_EQ(input->onShapeDrawInProgress({60.0f + i, 10}, true), 0);
        ASSERT_EQ(input->onShapeDrawInProgress({60.0f + i, 70}, true), 0);
    }
    drawing = false;
    receiver.join();
    input->waitProgress();
    EXPECT_EQ(input->getActionCount(), static_cast<uint32_t>(kPolygons - 1)) << "one flush per later start";
}

// The options and the controller's reports set switches and limits on their own threads while
// the work thread reads them for every move.
TEST_F(StrokesOnWorkLoop, SwitchesAndLimitsSetOnAnotherThreadWhileStrokesRun) {
    std::atomic<bool> drawing{true};
    std::thread setter([&] {
        for (int i = 0; i < 2000 && (drawing || i < 50); ++i) {
            input->enableLowRefreshRate(i % 2 == 0);
            input->setMaxPathPointNum(3000 + i % 7);
            input->setMaxDrawDuration(30000 + i);
            input->onLocalDrawModeChange(i % 3 != 0);
        }
    });
    std::vector<std::shared_ptr<IOvShapeObj>> shapes;
    for (int s = 0; s < 10; ++s) {
        auto shape = input->onShapeDrawStart(kOvDrawPen, {10.0f + s, 10});
        ASSERT_NE(shape, nullptr);
        for (int i = 1; i <= 30; ++i) input->onShapeDrawInProgress({10.0f + s + 4 * i, 10.0f + 3 * i}, false);
        input->onShapeDrawEnd({200, 150});
        shapes.push_back(shape);
    }
    drawing = false;
    setter.join();
    input->waitProgress();
    const auto records = board->records();
    for (const auto& shape : shapes) {
        const auto finals = std::count_if(records.begin(), records.end(), [&](const SentRecord& r) {
            return r.id == shape->getShapeId() && r.finalState;
        });
        EXPECT_EQ(finals, 1) << "each stroke ends once";
    }
}

TEST_F(StrokesOnWorkLoop, CallbacksMayCallBackIntoTheInputController) {
    RecordingInputCallback callback;
    std::atomic<int> reentered{0};
    callback.onNote = [&](const std::string&) {
        bool canUndo = false, canRedo = false;
        input->getUndoRedoStatus(canUndo, canRedo);
        input->onCursorPos({1, 1}, false, kOrvaneAlignLeft);
        ++reentered;
    };
    input->setCallback(&callback);
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(input->onShapeDrawStart(kOvDrawPolygon, {10.0f + i, 10}), nullptr);
        ASSERT_EQ(input->onShapeDrawInProgress({60, 10}, true), 0);
        ASSERT_EQ(input->onShapeDrawInProgress({60, 70}, true), 0);
    }
    input->waitProgress();
    input->setCallback(nullptr);
    // Nine flushes, each reporting the forced end and then the deselection, each called back in.
    const auto notes = callback.takeNotes();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "force-end"), 9);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "unselected"), 9);
    EXPECT_EQ(reentered.load(), static_cast<int>(notes.size()));
}

TEST_F(StrokesOnWorkLoop, TeardownWithMovesStillQueued) {
    ASSERT_NE(input->onShapeDrawStart(kOvDrawPen, {10, 10}), nullptr);
    for (int i = 1; i <= 500; ++i) input->onShapeDrawInProgress({10.0f + i * 0.5f, 10.0f + i * 0.3f}, false);
    input->onShapeDrawEnd({300, 200});
    // The owner's order: stop the loop (queued moves run in its last pass), forget it, release.
    work->stop();
    input->cleanup();
    input.reset();
    EXPECT_FALSE(board->records().empty());
}

}  // namespace
