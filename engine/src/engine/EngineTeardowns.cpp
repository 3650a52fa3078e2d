#include "engine/EngineTeardowns.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "foundation/LogMessage.h"

namespace {

thread_local bool tOnTeardownThread = false;

// Counts the teardowns still running. Never destroyed: a teardown thread may still end while the
// process exits.
struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

Running& running() {
    static auto* state = new Running();
    return *state;
}

void logFailure(const char* what, const char* detail) noexcept {
    try {
        ORVANE_LOG(LS_ERROR) << "EngineTeardowns: " << what << ": " << detail;
    } catch (...) {
    }
}

}  // namespace

void EngineTeardowns::handOff(std::function<void()> teardown) noexcept {
    Running& state = running();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        ++state.count;
    }
    try {
        std::thread([teardown = std::move(teardown), &state]() noexcept {
            tOnTeardownThread = true;
            teardown();  // an engine's destruction throws nothing
            std::lock_guard<std::mutex> lock(state.mutex);
            --state.count;
            state.ended.notify_all();
        }).detach();
    } catch (const std::exception& error) {
        logFailure("no thread for a teardown", error.what());
        std::lock_guard<std::mutex> lock(state.mutex);
        --state.count;
        state.ended.notify_all();
    }
}

void EngineTeardowns::waitAll() noexcept {
    if (tOnTeardownThread) return;
    Running& state = running();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.ended.wait(lock, [&] { return state.count == 0; });
}
