// Shared pieces of the node-mode tests: the host's UI-thread task loop (the test thread plays the UI
// thread and runs the tasks the library hands it), and a fixture that makes the test thread the
// strict UI thread and checks that every node made during a test is disposed by its end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

#include "arkui/native_node.h"
#include "arkui/node_control.h"
#include "arkui/strict_ui_thread.h"
#include "ohos/OrvaneUiThread.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"

namespace nodetest {

// The host's "run this on the UI thread": tasks queue up until the UI thread runs them.
class UiTaskLoop {
public:
    UiTaskLoop() { setOrvaneUiTaskRunner(&UiTaskLoop::post, this); }
    ~UiTaskLoop() {
        setOrvaneUiTaskRunner(nullptr, nullptr);
        runPending();
    }
    UiTaskLoop(const UiTaskLoop&) = delete;
    UiTaskLoop& operator=(const UiTaskLoop&) = delete;

    // Runs the queued tasks, and those they queue, on the calling thread; returns how many ran.
    int runPending() {
        int ran = 0;
        for (;;) {
            std::pair<OrvaneUiTask, void*> task;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (queue_.empty()) return ran;
                task = queue_.front();
                queue_.pop_front();
            }
            task.first(task.second);
            ++ran;
        }
    }
    // Blocks until a task is queued (a hand-off from another thread); false after a hang guard.
    bool waitForTask() {
        std::unique_lock<std::mutex> lock(mutex_);
        return queued_.wait_for(lock, std::chrono::seconds(30), [this] { return !queue_.empty(); });
    }
    size_t queued() {
        std::lock_guard<std::mutex> lock(mutex_);
        return queue_.size();
    }

private:
    static void post(OrvaneUiTask task, void* data, void* user) {
        auto* loop = static_cast<UiTaskLoop*>(user);
        {
            std::lock_guard<std::mutex> lock(loop->mutex_);
            loop->queue_.emplace_back(task, data);
        }
        loop->queued_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::pair<OrvaneUiTask, void*>> queue_;
};

// The test thread is the UI thread (strict: a node call from any other thread fails the test);
// the nodes alive at the start are the nodes alive at the end.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        orvane::ui::markUiThread();
        api = OrvaneWbRenderMgrOhos::instance()->nodeApi();
        ASSERT_NE(api, nullptr);
        liveAtStart_ = zv::platform::arkui::liveNodeCount();
    }
    void TearDown() override {
        loop.runPending();
        EXPECT_EQ(zv::platform::arkui::liveNodeCount(), liveAtStart_);
    }

    // The value items of an attribute as floats, int32s or uint32s.
    std::vector<float> floats(ArkUI_NodeHandle node, ArkUI_NodeAttributeType attribute) {
        std::vector<float> out;
        if (const ArkUI_AttributeItem* item = api->getAttribute(node, attribute))
            for (int32_t i = 0; i < item->size; ++i) out.push_back(item->value[i].f32);
        return out;
    }
    std::vector<int32_t> ints(ArkUI_NodeHandle node, ArkUI_NodeAttributeType attribute) {
        std::vector<int32_t> out;
        if (const ArkUI_AttributeItem* item = api->getAttribute(node, attribute))
            for (int32_t i = 0; i < item->size; ++i) out.push_back(item->value[i].i32);
        return out;
    }
    std::vector<uint32_t> u32s(ArkUI_NodeHandle node, ArkUI_NodeAttributeType attribute) {
        std::vector<uint32_t> out;
        if (const ArkUI_AttributeItem* item = api->getAttribute(node, attribute))
            for (int32_t i = 0; i < item->size; ++i) out.push_back(item->value[i].u32);
        return out;
    }

    zv::platform::arkui::StrictUiThread strict;
    UiTaskLoop loop;
    ArkUI_NativeNodeAPI_1* api = nullptr;

private:
    size_t liveAtStart_ = 0;
};

}  // namespace nodetest
