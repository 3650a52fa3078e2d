// An input controller on mock time drawing on a real controller's page: the work loop is bound
// to the test thread, so every stroke operation runs at once on the caller.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "evloop/EventLoop.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/tests/ManualClock.h"
#include "input/tests/RecordingBoardController.h"
#include "input/tests/RecordingInputCallback.h"
#include "shapes/IOvShapeObj.h"

using namespace std::chrono_literals;

class StrokeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loop.init());
        ASSERT_EQ(board->initialize(ctltest::config(), boardCache, nullptr), 0);
        board->setUserInfo(self, "me");
        ASSERT_EQ(board->setWhiteboardViewSize({320, 240}), 0);
        ASSERT_EQ(input->initialize(&loop, board), 0);
        input->setUserInfo(self, "me");
        input->setCallback(&callback);
    }
    void TearDown() override {
        input->setCallback(nullptr);
        input->cleanup();
    }

    // A stroke of the type from `from`, one move per point, ended at the last point.
    std::shared_ptr<IOvShapeObj> stroke(OvWbDrawType type, std::vector<OvPoint> points) {
        auto shape = input->onShapeDrawStart(type, points.front());
        for (size_t i = 1; i < points.size(); ++i) EXPECT_EQ(input->onShapeDrawInProgress(points[i], false), 0);
        EXPECT_EQ(input->onShapeDrawEnd(points.back()), 0);
        return shape;
    }
    static bool visible(const std::shared_ptr<IOvShapeObj>& shape) { return shape->getVisible(); }
    static float alpha(const std::shared_ptr<IOvShapeObj>& shape) {
        OvShapeObjStyle style;
        shape->getStyle(style);
        return style.lineColor.a;
    }

    // The board's resource cache; a fixture that loads pictures sets one before SetUp.
    orvane::OrvaneCacheMgr* boardCache = nullptr;
    const orvane::UserID self{"u-self", "app"};
    evloop::EventLoop loop;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RecordingBoardController> board = std::make_shared<RecordingBoardController>(clock);
    std::shared_ptr<COrvaneWbExternalControllerImpl> input = std::make_shared<COrvaneWbExternalControllerImpl>(clock);
    RecordingInputCallback callback;
};
