#include "engine/EngineTeardowns.h"

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/EngineCalls.h"
#include "engine/EngineWorkThread.h"
#include "foundation/ExitWait.h"
#include "foundation/LogMessage.h"
#include "ohos/OrvaneRenderThread.h"

namespace {

thread_local bool tOnTeardownThread = false;

struct Teardown {
    uint64_t id = 0;
    std::thread thread;
    bool ended = false;
};

// The teardown threads not joined yet. Never destroyed: a teardown may still end while the process
// exits without waiting (from inside a report).
struct Teardowns {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Teardown> threads;
    size_t joining = 0;  // threads taken out of the list and not joined yet
    uint64_t lastId = 0;
};

Teardowns& teardowns() {
    static auto* state = new Teardowns();
    return *state;
}

void logFailure(const char* what, const char* detail) noexcept {
    try {
        ORVANE_LOG(LS_ERROR) << "EngineTeardowns: " << what << ": " << detail;
    } catch (...) {
    }
}

// Joins threads taken out of the list and tells the waiters.
void join(Teardowns& state, std::vector<Teardown>& taken) {
    for (Teardown& teardown : taken) {
        try {
            teardown.thread.join();
        } catch (const std::exception& error) {
            logFailure("a teardown thread could not be joined", error.what());
        }
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    state.joining -= taken.size();
    state.changed.notify_all();
}

// The threads of the teardowns that have ended: they end at once, so they do not pile up in a host
// that ends every engine from a report.
void joinEnded(Teardowns& state) {
    std::vector<Teardown> ended;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        for (auto it = state.threads.begin(); it != state.threads.end();) {
            if (it->ended) {
                ended.push_back(std::move(*it));
                it = state.threads.erase(it);
            } else {
                ++it;
            }
        }
        state.joining += ended.size();
    }
    join(state, ended);
}

void waitAtExit() { EngineTeardowns::waitAll(); }

// The engine's own process-wide objects that a teardown reaches (configuration, render manager,
// render registrations) are never destroyed, so nothing needs making before the registration.
orvane::ExitWait& exitWait() {
    static auto* wait = new orvane::ExitWait(waitAtExit, nullptr);
    return *wait;
}

void run(Teardowns& state, uint64_t id, const std::function<void()>& teardown) noexcept {
    tOnTeardownThread = true;
    teardown();  // an engine's destruction throws nothing
    std::lock_guard<std::mutex> lock(state.mutex);
    for (Teardown& entry : state.threads)
        if (entry.id == id) entry.ended = true;
    state.changed.notify_all();
}

}  // namespace

void EngineTeardowns::handOff(std::function<void()> teardown) noexcept {
    Teardowns& state = teardowns();
    try {
        joinEnded(state);
        if (!exitWait().arm()) logFailure("no exit wait for a teardown", "atexit refused");
        std::lock_guard<std::mutex> lock(state.mutex);
        state.threads.emplace_back();
        Teardown& entry = state.threads.back();
        entry.id = ++state.lastId;
        try {
            entry.thread = std::thread([&state, id = entry.id, teardown = std::move(teardown)]() noexcept {
                run(state, id, teardown);
            });
        } catch (...) {
            state.threads.pop_back();
            throw;
        }
    } catch (const std::exception& error) {
        logFailure("no thread for a teardown", error.what());
    }
}

void EngineTeardowns::waitAll() noexcept {
    if (!mayWaitForTeardowns()) return;
    Teardowns& state = teardowns();
    try {
        for (;;) {
            std::vector<Teardown> taken;
            {
                std::unique_lock<std::mutex> lock(state.mutex);
                // Threads another waiter or a hand-off is joining count as not ended yet.
                state.changed.wait(lock, [&] { return !state.threads.empty() || state.joining == 0; });
                if (state.threads.empty()) return;
                taken.swap(state.threads);
                state.joining += taken.size();
            }
            join(state, taken);
        }
    } catch (const std::exception& error) {
        logFailure("the wait for the teardowns failed", error.what());
    }
}

size_t EngineTeardowns::exitWaitRegistrations() { return exitWait().registrations(); }

bool EngineTeardowns::mayWaitForTeardowns() {
    return !tOnTeardownThread && !EngineCalls::anyOnThisThread() && !EngineWorkThread::onAnyWorkThread() &&
           !OrvaneRenderThread::onAnyRenderThread();
}
