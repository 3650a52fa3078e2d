// A pen stroke touched on a stand-in XComponent window as the host's UI thread delivers it, and the
// wait for a presented frame that shows it on the drawn board.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "ace/xcomponent/touch_script.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/tests/PixelProbe.h"
#include "native_window/native_window_control.h"
#include "ohos/tests/XComponentHostKit.h"

namespace enginetest {

// A one-finger stroke across the middle of a 320 x 240 board; the work thread finishes each touch
// before the next.
inline void touchStroke(xctest::HostComponent& board, COrvaneWbEngineImpl& engine) {
    zv::platform::TouchScript().down(0, 40, 120).moveTo(0, 280, 120, 24).up(0).queueOn(board.component);
    while (zv::platform::queuedTouchEventCount(board.component) > 0) {
        ASSERT_TRUE(zv::platform::fireTouchEvent(board.component, board.window));
        ASSERT_EQ(engine.loop().sync([] {}), 0);
    }
}

// Waits for frames until one shows the stroke of touchStroke on the drawn board; only a hang ends
// the wait otherwise.
inline void expectStrokeShown(xctest::HostComponent& board, std::chrono::milliseconds hangLimit) {
    auto shown = [](const zv::platform::PresentedFrame& frame) {
        const uint8_t* rgba = frame.rgba.data();
        if (frame.number == 0 || darkNear(rgba, frame.width, {10, 10})) return false;
        for (float x = 60; x <= 260; x += 40)
            if (!darkNear(rgba, frame.width, {x, 120})) return false;
        return true;
    };
    uint64_t next = 1;
    for (auto frame = zv::platform::presentedFrame(board.window); !shown(frame);
         frame = zv::platform::presentedFrame(board.window)) {
        next = std::max(next, frame.number + 1);
        ASSERT_TRUE(zv::platform::waitForPresentedFrame(board.window, next, hangLimit)) << "no frame shows the stroke";
    }
}

}  // namespace enginetest
