#include "engine/EngineWorkThread.h"

#include <climits>
#include <future>

#include "evloop/Timer.h"
#include "foundation/LogMessage.h"
#include "foundation/SystemUtils.h"

namespace {
constexpr const char* kWorkThreadName = "OrvaneWbEngine Work Thread";
thread_local bool tWorkThread = false;
}

EngineWorkThread::EngineWorkThread() : loop_(evloop::PollType::kDefault) {}

EngineWorkThread::~EngineWorkThread() { stop(nullptr); }

void EngineWorkThread::start(uint32_t intervalMs, Task tick, const void* logTag) {
    if (started_.exchange(true)) return;
    // The loop's init() clears an earlier stop(), so start() returns only once the thread has
    // bound the loop: a stop() right after start() then always ends the loop.
    std::promise<void> bound;
    std::future<void> boundDone = bound.get_future();
    thread_ = std::thread([this, intervalMs, tick = std::move(tick), logTag, &bound]() mutable {
        run(intervalMs, std::move(tick), logTag, bound);
    });
    boundDone.wait();
}

void EngineWorkThread::run(uint32_t intervalMs, Task tick, const void* logTag, std::promise<void>& bound) {
    orvane::setCurrentThreadName(kWorkThreadName);
    tWorkThread = true;
    ORVANE_LOG(LS_INFO) << "[" << logTag << "] COrvaneWbEngineImpl::startWorkerThread, work thread started";
    const bool ready = loop_.init();
    bound.set_value();  // the promise belongs to start(), which may return from here on
    if (ready) {
        // The tick timer is made, run and destroyed on this thread, so no other thread touches it.
        evloop::Timer timer(&loop_);
        timer.schedule(intervalMs, evloop::Timer::kRepeating, std::move(tick));
        loop_.loop(UINT32_MAX);
    }
    started_ = false;
    ORVANE_LOG(LS_INFO) << "[" << logTag << "] COrvaneWbEngineImpl work thread exit...";
}

void EngineWorkThread::stop(const void* logTag) {
    if (!thread_.joinable()) {
        started_ = false;
        return;
    }
    loop_.stop();
    if (logTag != nullptr) ORVANE_LOG(LS_INFO) << "[" << logTag << "] COrvaneWbEngineImpl::stopWorkerThread";
    thread_.join();
    started_ = false;
}

bool EngineWorkThread::onAnyWorkThread() { return tWorkThread; }

bool EngineWorkThread::needSwitchThread() const { return started_ && enabled_ && !loop_.inSameThread(); }

bool EngineWorkThread::post(Task task) { return loop_.post(std::move(task)) == 0; }

void EngineWorkThread::async(Task task) { loop_.async(std::move(task)); }
