// Picture completions on the work thread against the host thread's pen-downs, with a render host
// whose selection report takes the host's own lock and asks the input controller back, and
// teardown while insertions are queued. A watchdog ends the run if it deadlocks.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "controller/tests/Watchdog.h"
#include "input/tests/LoopThread.h"
#include "input/tests/StrokeTestKit.h"
#include "resources/OrvaneCacheMgr.h"
#include "resources/tests/TestImages.h"

namespace {

constexpr const char* kUrl = "http://pictures.test/blue.png";

class PictureThreads : public ::testing::Test {
protected:
    void SetUp() override {
        cache.setLocalTempPath(dir.path().string().c_str());
        zvtest::Rgba blue(4, 4);
        blue.fill(0, 0, 4, 4, 0x0000ffff);
        pngPath = dir.file("blue.png");
        zvtest::writeFile(pngPath, zvtest::encodePng(dir, blue));
        ASSERT_EQ(board->initialize(ctltest::config(), &cache, nullptr), 0);
        ASSERT_EQ(board->setWhiteboardViewSize({320, 240}), 0);
        ASSERT_EQ(input->initialize(&work.loop, board), 0);
        input->setCallback(&callback);
        ASSERT_EQ(input->setAutoSelected(true), 0);
    }
    void TearDown() override {
        work.stop();
        input->setCallback(nullptr);
        input->cleanup();
        input.reset();
        board.reset();
    }

    zvtest::TempDir dir;
    orvane::OrvaneCacheMgr cache;
    std::string pngPath;
    LoopThread work;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RecordingBoardController> board = std::make_shared<RecordingBoardController>(clock);
    std::shared_ptr<COrvaneWbExternalControllerImpl> input = std::make_shared<COrvaneWbExternalControllerImpl>(clock);
    RecordingInputCallback callback;
};

// The host holds its own lock while it asks the input controller about its selection; its
// selection report takes that lock too. A completion that held the edit lock while reporting
// would deadlock with it.
TEST_F(PictureThreads, CompletionsRunAgainstHostPenDownsWithoutDeadlock) {
    constexpr int kImages = 150;
    constexpr int kStrokes = 150;
    ctltest::Watchdog watchdog("PictureThreads completions against pen-downs");
    std::mutex hostMutex;
    callback.onSelected = [&](const std::vector<std::shared_ptr<IOvShapeObj>>& shapes) {
        std::lock_guard<std::mutex> host(hostMutex);
        EXPECT_EQ(shapes.size(), 1u);
        input->inActiveShapeList(shapes.front());
    };

    std::thread feeder([&] {
        for (int i = 0; i < kImages; ++i) EXPECT_EQ(input->onImageDraw(kOvOrderNormal, pngPath, kUrl, 1), 0);
    });
    for (int i = 0; i < kStrokes; ++i) {
        {
            std::lock_guard<std::mutex> host(hostMutex);
            input->inActiveShapeList(nullptr);
        }
        const float x = static_cast<float>(i % 100);
        ASSERT_NE(input->onShapeDrawStart(kOvDrawRect, {x, 10}), nullptr);
        ASSERT_EQ(input->onShapeDrawEnd({x + 50, 80}), 0);
        watchdog.progressed();
    }
    feeder.join();
    ASSERT_EQ(work.loop.sync([] {}), 0);

    size_t images = 0;
    for (const SentRecord& r : board->records())
        if (r.info.type == kOvDrawImage && r.finalState) ++images;
    EXPECT_EQ(images, static_cast<size_t>(kImages));
    EXPECT_EQ(callback.selected.size(), static_cast<size_t>(kImages)) << "every image is selected with auto select on";
    EXPECT_EQ(input->getActionCount(), static_cast<uint32_t>(kImages + kStrokes));
}

// The one interleaving that matters, forced: the host holds its lock while the work thread's
// selection report waits for it, and then asks the input controller about the selection.
TEST_F(PictureThreads, ASelectionReportWaitingForTheHostHoldsNoLockOfTheInputController) {
    ctltest::Watchdog watchdog("PictureThreads selection report waiting for the host");
    std::mutex hostMutex;
    std::promise<std::shared_ptr<IOvShapeObj>> reporting;
    callback.onSelected = [&](const std::vector<std::shared_ptr<IOvShapeObj>>& shapes) {
        reporting.set_value(shapes.front());
        std::lock_guard<std::mutex> host(hostMutex);
    };
    {
        std::lock_guard<std::mutex> host(hostMutex);
        ASSERT_EQ(input->onImageDraw(kOvOrderNormal, pngPath, kUrl, 1), 0);
        const auto shape = reporting.get_future().get();
        EXPECT_TRUE(input->inActiveShapeList(shape)) << "selected before it is reported";
    }
    ASSERT_EQ(work.loop.sync([] {}), 0);
    EXPECT_EQ(callback.selected.size(), 1u);
}

// A picture placed on the work thread while the host's pen-down makes its shape: it must not take
// the stroke's place as the shape being drawn, so the stroke's end neither moves nor sends the
// picture again. Placed from the host thread, it lands after the pen-down's flush of the
// selection and before the stroke's start; placed from the work thread, after the stroke's start,
// whose stroke it then finishes.
TEST_F(PictureThreads, APicturePlacedDuringAPenDownDoesNotTakeTheStrokesPlace) {
    ctltest::Watchdog watchdog("PictureThreads picture placed during a pen-down");
    bool placed = false;
    board->onCreate = [&](OvWbDrawType type) {
        if (type != kOvDrawRect || placed) return;
        placed = true;
        work.loop.post([&] { input->onImageDraw(kOvOrderNormal, pngPath, kUrl, 1); });
        if (std::this_thread::get_id() != work.id()) {
            ASSERT_EQ(work.loop.sync([] {}), 0);
        }
    };
    const auto rect = input->onShapeDrawStart(kOvDrawRect, {20, 20});
    ASSERT_NE(rect, nullptr);
    ASSERT_TRUE(placed);
    input->onShapeDrawEnd({120, 100});
    ASSERT_EQ(work.loop.sync([] {}), 0);

    size_t imageFinals = 0, rectFinals = 0;
    for (const SentRecord& r : board->records()) {
        if (!r.finalState) continue;
        if (r.info.type == kOvDrawImage) ++imageFinals;
        if (r.id == rect->getShapeId()) ++rectFinals;
    }
    EXPECT_EQ(imageFinals, 1u) << "the picture is sent once, by its completion";
    EXPECT_EQ(rectFinals, 1u) << "the stroke is finished once";
    ASSERT_EQ(callback.selected.size(), 1u);
    ASSERT_EQ(callback.selected.front().size(), 1u);
    EXPECT_TRUE(input->inActiveShapeList(callback.selected.front().front())) << "the picture stays selected";
}

// Insertions still queued when the engine stops its loop and cleans the input controller up.
TEST_F(PictureThreads, TeardownWithInsertionsQueued) {
    ctltest::Watchdog watchdog("PictureThreads teardown with insertions queued");
    std::thread feeder([&] {
        for (int i = 0; i < 50; ++i) input->onImageDraw(kOvOrderNormal, pngPath, kUrl, 1);
    });
    for (int i = 0; i < 20; ++i) input->onTextDraw({}, "t", 1, {1, 1, 20, 20});
    feeder.join();
    work.stop();
    input->cleanup();
    // Whatever ran before the stop was completed whole: sent, counted and selected together.
    size_t images = 0;
    for (const SentRecord& r : board->records())
        if (r.info.type == kOvDrawImage) ++images;
    EXPECT_EQ(callback.selected.size(), images);
}

}  // namespace
