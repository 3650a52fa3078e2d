// An input controller whose work loop runs on a thread of its own, over a real controller's page
// that records what is sent; the test thread plays the render host. Stopped in that order at the
// end: the loop (its last pass runs what is queued), then cleanup.
#pragma once

#include "input/tests/LoopThread.h"
#include "input/tests/StrokeTestKit.h"

class InputOnWorkLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(board->initialize(ctltest::config(), nullptr, nullptr), 0);
        ASSERT_EQ(board->setWhiteboardViewSize({320, 240}), 0);
        ASSERT_EQ(input->initialize(&work->loop, board), 0);
    }
    void TearDown() override {
        work->stop();
        if (input) input->cleanup();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RecordingBoardController> board = std::make_shared<RecordingBoardController>(clock);
    std::unique_ptr<LoopThread> work = std::make_unique<LoopThread>();
    std::shared_ptr<COrvaneWbExternalControllerImpl> input = std::make_shared<COrvaneWbExternalControllerImpl>();
};
