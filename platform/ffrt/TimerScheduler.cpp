// One process-wide scheduler holds every timer. The worker thread (started by the first timer)
// sleeps until the earliest due time and runs that timer's callback with the lock released; a
// stop erases the timer at once and then waits while its callback is still running.
#include "ffrt/timer.h"
#include "ffrt/timer_control.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

// State of one timer. dueMs is on the scheduler's clock (ms since epoch_, or manual time);
// periodMs keeps the original timeout as the re-arm step.
struct TimerEntry {
    ffrt_qos_t qos;
    uint64_t dueMs;
    uint64_t periodMs;
    bool repeat;
    void* data;
    ffrt_timer_cb cb;
};

class TimerScheduler {
public:
    // The scheduler is created on first use and destroyed at exit, where its destructor ends and
    // joins the worker.
    static TimerScheduler& instance() {
        static TimerScheduler scheduler;
        return scheduler;
    }

    // quit_ is set under the lock, so a worker that has just tested it cannot miss the wake-up.
    ~TimerScheduler() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    // The due time is the current clock plus timeout; for example, manual time 30 and timeout 20
    // give dueMs 50. The worker is started lazily by the first timer, even in manual mode, where
    // it only waits.
    ffrt_timer_t start(ffrt_qos_t qos, uint64_t timeout, void* data, ffrt_timer_cb cb, bool repeat) {
        if (cb == nullptr) {
            return -1;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        const ffrt_timer_t id = nextId_++;
        timers_[id] = TimerEntry{qos, nowLocked() + timeout, timeout, repeat, data, cb};
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { workerMain(); });
        }
        // Wakes the worker so it picks the earliest timer again, since the new one may be due
        // before the one it is sleeping toward.
        changed_.notify_all();
        return id;
    }

    // The timer is erased first, so runLocked's later lookup finds nothing and neither re-arms nor
    // keeps it. The call then waits for the callback to end. A stop from the callback's own thread
    // is refused and the timer stays.
    int stop(ffrt_qos_t qos, ffrt_timer_t id) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = timers_.find(id);
        if (it == timers_.end() || it->second.qos != qos) {
            return -1;
        }
        if (runningId_ == id && runningThread_ == std::this_thread::get_id()) {
            return -1;
        }
        timers_.erase(it);
        changed_.notify_all();
        changed_.wait(lock, [&] { return runningId_ != id; });
        return 0;
    }

    // Refused while any timer exists or a callback is running, because their due times belong to
    // the clock being replaced.
    bool setManual(bool manual) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!timers_.empty() || runningId_ != -1) {
            return false;
        }
        manual_ = manual;
        manualNowMs_ = 0;
        changed_.notify_all();
        return true;
    }

    // Runs due timers in due order on the caller's thread. Example: a 20 ms repeating timer
    // started at 0, then advance(100), runs at 20, 40, 60, 80 and 100; at 120 the loop stops and
    // time ends at 100.
    void advance(uint64_t ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!manual_) {
            return;
        }
        const uint64_t target = manualNowMs_ + ms;
        for (;;) {
            auto due = earliestLocked();
            if (due == timers_.end() || due->second.dueMs > target) {
                break;
            }
            // The clock only moves forward; a timer due at or before the current manual time runs
            // without changing it.
            if (due->second.dueMs > manualNowMs_) {
                manualNowMs_ = due->second.dueMs;
            }
            runLocked(lock, due);
        }
        manualNowMs_ = target;
    }

    size_t activeCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return timers_.size();
    }

private:
    using TimerMap = std::map<ffrt_timer_t, TimerEntry>;

    // In real time this is the whole milliseconds since epoch_, truncated.
    uint64_t nowLocked() const {
        if (manual_) {
            return manualNowMs_;
        }
        const auto elapsed = std::chrono::steady_clock::now() - epoch_;
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    // A linear scan. Only a strictly earlier due time replaces the current best, so ties go to the
    // lowest id.
    TimerMap::iterator earliestLocked() {
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (best == timers_.end() || it->second.dueMs < best->second.dueMs) {
                best = it;
            }
        }
        return best;
    }

    // Runs one due timer with the lock released, then re-arms or removes it unless a stop
    // removed it meanwhile.
    void runLocked(std::unique_lock<std::mutex>& lock, TimerMap::iterator it) {
        // The entry is copied because the map node may be erased by stop while the lock is
        // released.
        const ffrt_timer_t id = it->first;
        const TimerEntry entry = it->second;
        // stop reads these to detect a running callback and a stop made from the callback itself.
        runningId_ = id;
        runningThread_ = std::this_thread::get_id();
        lock.unlock();
        entry.cb(entry.data);
        lock.lock();
        runningId_ = -1;
        runningThread_ = std::thread::id();
        // The timer is looked up again by id because `it` may have been erased during the
        // callback.
        auto after = timers_.find(id);
        if (after != timers_.end()) {
            if (entry.repeat) {
                // A zero period would fall due forever at the same instant.
                after->second.dueMs += entry.periodMs > 0 ? entry.periodMs : 1;
            } else {
                // A one-shot timer is erased only after its callback returns, so activeCount still
                // counts it until then.
                timers_.erase(after);
            }
        }
        changed_.notify_all();
    }

    // Without timers, or in manual mode, the worker waits for a signal. Otherwise it sleeps until
    // the earliest due time. Each wake-up starts over, because the map may have changed.
    void workerMain() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!quit_) {
            auto due = earliestLocked();
            if (manual_ || due == timers_.end()) {
                changed_.wait(lock);
                continue;
            }
            if (due->second.dueMs > nowLocked()) {
                // The deadline is on the same scale as nowLocked; an early or spurious wake-up
                // just loops.
                changed_.wait_until(lock, epoch_ + std::chrono::milliseconds(due->second.dueMs));
                continue;
            }
            runLocked(lock, due);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    TimerMap timers_;
    ffrt_timer_t nextId_ = 0;
    bool manual_ = false;
    uint64_t manualNowMs_ = 0;
    // -1 means no callback is running; handles start at 0.
    ffrt_timer_t runningId_ = -1;
    std::thread::id runningThread_;
    bool quit_ = false;
    const std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
    std::thread worker_;
};

}  // namespace

extern "C" ffrt_timer_t ffrt_timer_start(ffrt_qos_t qos, uint64_t timeout, void* data, ffrt_timer_cb cb, bool repeat) {
    return TimerScheduler::instance().start(qos, timeout, data, cb, repeat);
}

extern "C" int ffrt_timer_stop(ffrt_qos_t qos, ffrt_timer_t handle) {
    return TimerScheduler::instance().stop(qos, handle);
}

namespace zv::platform {

bool setFfrtManualTime(bool manual) { return TimerScheduler::instance().setManual(manual); }

void advanceFfrtTime(uint64_t ms) { TimerScheduler::instance().advance(ms); }

size_t activeFfrtTimerCount() { return TimerScheduler::instance().activeCount(); }

}  // namespace zv::platform
