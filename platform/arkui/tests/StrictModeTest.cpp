/*
 * Checks strict mode two ways: directly, by reading the recorded calls, and through
 * StrictUiThread, which turns an off-thread call into a test failure. The thread that switches
 * strict mode on becomes the UI thread, which here is the test thread.
 */
#include "NodeTestSupport.h"
#include "arkui/strict_ui_thread.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <thread>

namespace arkui = zv::platform::arkui;

namespace {

TEST(NodeStrictMode, ReportsCallsOffTheUiThread) {
    ArkUI_NativeNodeAPI_1* api = nodetest::nodeApi();
    arkui::setStrictMode(true);
    ArkUI_NodeHandle node = api->createNode(ARKUI_NODE_CUSTOM);
    api->markDirty(node, NODE_NEED_RENDER);
    EXPECT_TRUE(arkui::callsOffUiThread().empty());

    std::thread::id worker;
    // worker is written on the other thread and read only after join.
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        api->getUserData(node);
    });
    thread.join();
    api->disposeNode(node);

    const auto off = arkui::callsOffUiThread();
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].function, "getUserData");
    EXPECT_EQ(off[0].thread, worker);
    const auto all = arkui::recordedCalls();
    std::vector<std::string> names;
    std::transform(all.begin(), all.end(), std::back_inserter(names), [](const auto& c) { return c.function; });
    // Every call is recorded in order, the off-thread one included. Switching strict mode off
    // empties the record.
    EXPECT_EQ(names, (std::vector<std::string>{"createNode", "markDirty", "getUserData", "disposeNode"}));

    arkui::setStrictMode(false);
    EXPECT_TRUE(arkui::recordedCalls().empty());
}

TEST(NodeStrictMode, FixtureHelperFailsTheTestOnACallOffTheUiThread) {
    ArkUI_NativeNodeAPI_1* api = nodetest::nodeApi();
    ArkUI_NodeHandle node = nullptr;
    {
        arkui::StrictUiThread strict;
        node = api->createNode(ARKUI_NODE_CUSTOM);
        api->markDirty(node, NODE_NEED_RENDER);  // on the UI thread: no failure
        // The _ON_ALL_THREADS form is needed because the handler calls ADD_FAILURE on the worker
        // thread. The text must appear within the handler's message.
        EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
            {
                std::thread worker([&] { api->getUserData(node); });
                worker.join();
            },
            "ArkUI node call getUserData made off the UI thread");
        api->disposeNode(node);
    }
    // Gone with the helper: strict mode is off and calls elsewhere are fine again.
    node = api->createNode(ARKUI_NODE_CUSTOM);
    std::thread worker([&] { api->getUserData(node); });
    worker.join();
    EXPECT_TRUE(arkui::recordedCalls().empty());
    api->disposeNode(node);
}

}  // namespace
