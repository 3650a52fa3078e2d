// An input controller with a manual clock and a recording controller, initialised on a loop that
// is bound to the test thread, so every operation runs at once on the caller.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "evloop/EventLoop.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/tests/ManualClock.h"
#include "input/tests/RecordingInputCallback.h"
#include "input/tests/RecordingWbController.h"

using namespace std::chrono_literals;

class InputControllerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loop.init());
        ASSERT_EQ(input->initialize(&loop, controller), 0);
        input->setCallback(&callback);
    }
    void TearDown() override { input->setCallback(nullptr); }

    size_t sent(const std::string& name) { return controller->calls(name).size(); }

    evloop::EventLoop loop;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RecordingWbController> controller = std::make_shared<RecordingWbController>();
    std::shared_ptr<COrvaneWbExternalControllerImpl> input = std::make_shared<COrvaneWbExternalControllerImpl>(clock);
    RecordingInputCallback callback;
};
