// GoogleTest helper for tests that drive ArkUI nodes: while a StrictUiThread lives, the thread that
// made it is the UI thread, and every node call made on any other thread fails the running test
// at once (with the function's name), as the platform allows node calls on the UI thread only.
//
//   TEST(MyNodes, BuildOnTheUiThread) {
//       zv::platform::arkui::StrictUiThread strict;
//       ... node calls; one made from a worker thread fails this test ...
//   }
//
// Only one may live at a time; it switches strict mode off when it goes.
#pragma once

#include "arkui/node_control.h"

#include <gtest/gtest.h>

namespace zv::platform::arkui {

class StrictUiThread {
public:
    StrictUiThread() {
        setStrictMode(true);
        setOffUiThreadHandler([](const RecordedCall& call) {
            ADD_FAILURE() << "ArkUI node call " << call.function << " made off the UI thread";
        });
    }
    ~StrictUiThread() {
        setOffUiThreadHandler(nullptr);
        setStrictMode(false);
    }
    StrictUiThread(const StrictUiThread&) = delete;
    StrictUiThread& operator=(const StrictUiThread&) = delete;
};

}  // namespace zv::platform::arkui
