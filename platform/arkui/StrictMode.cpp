// Strict mode: the calling thread of every call into the interface, to find calls made off the UI
// thread (the platform allows node calls on the UI thread only).
#include "NodeStore.h"

#include <atomic>

namespace zv::platform::arkui {
namespace {

std::atomic<bool> g_strict{false};
std::mutex g_callsMutex;
std::thread::id g_uiThread;
std::vector<RecordedCall> g_calls;
std::function<void(const RecordedCall&)> g_offUiThreadHandler;

}  // namespace

void noteCall(const char* function) {
    if (!g_strict.load(std::memory_order_relaxed)) {
        return;
    }
    const RecordedCall call{function, std::this_thread::get_id()};
    std::function<void(const RecordedCall&)> handler;
    {
        std::lock_guard<std::mutex> lock(g_callsMutex);
        g_calls.push_back(call);
        if (call.thread != g_uiThread) {
            handler = g_offUiThreadHandler;
        }
    }
    if (handler) {
        handler(call);
    }
}

void setOffUiThreadHandler(std::function<void(const RecordedCall&)> handler) {
    std::lock_guard<std::mutex> lock(g_callsMutex);
    g_offUiThreadHandler = std::move(handler);
}

void setStrictMode(bool on) {
    std::lock_guard<std::mutex> lock(g_callsMutex);
    g_calls.clear();
    g_uiThread = std::this_thread::get_id();
    g_strict.store(on);
}

std::vector<RecordedCall> recordedCalls() {
    std::lock_guard<std::mutex> lock(g_callsMutex);
    return g_calls;
}

std::vector<RecordedCall> callsOffUiThread() {
    std::lock_guard<std::mutex> lock(g_callsMutex);
    std::vector<RecordedCall> off;
    for (const RecordedCall& call : g_calls) {
        if (call.thread != g_uiThread) {
            off.push_back(call);
        }
    }
    return off;
}

}  // namespace zv::platform::arkui
