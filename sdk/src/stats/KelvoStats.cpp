/*
 * Sends statistics records through an injected sender and runs named repeating timers on an event
 * loop thread of its own. start creates the thread and waits until the loop is initialised;
 * startTimer and stopTimer add and remove timers under the mutex but schedule and cancel outside
 * it; stop, also run by the destructor, cancels every timer, stops the loop and ends the thread.
 * started_, timers_ and thread_ are guarded by mutex_.
 */
#include "KelvoStats.h"

#include "evloop/EventLoop.h"
#include "evloop/Timer.h"
#include "foundation/LogMessage.h"

#include <future>
#include <vector>

namespace kelvo {

KelvoStats::KelvoStats(const StatsClock& clock) : clock_(clock), loop_(std::make_unique<evloop::EventLoop>()) {
    if (LogMessage::Loggable(LS_INFO)) {
        LogMessage(__FILE__, __LINE__, LS_INFO).stream() << "[" << static_cast<const void*>(this) << "] "
                                                         << "KelvoStats::ctor";
    }
}

KelvoStats::~KelvoStats() {
    stop();
}

void KelvoStats::report(const std::string& channelId, StatsEvent& record) {
    // Without a sender the record is left untouched, its cid included.
    if (sender_ == nullptr) {
        return;
    }
    record.cid = channelId;
    sender_->sendEventTracking(channelId, record.toJsonString(clock_));
}

bool KelvoStats::reportDrawingStats(const std::string& channelId, int32_t module, const OrvaneDrawingStats& stats) {
    // Code 0; the record goes out only when the summary has at least one non-empty section.
    OrvaneStatsEvent record(module, 0, stats);
    if (record.attrJson().empty()) {
        return false;
    }
    report(channelId, record);
    // The adaptor's result is not consulted, so true means only that a sender was set.
    return sender_ != nullptr;
}

void KelvoStats::start() {
    // Shared with the thread, so the promise outlives a set_value still returning there.
    auto ready = std::make_shared<std::promise<void>>();
    std::future<void> initialised = ready->get_future();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second start returns at once and does not wait.
        if (started_) {
            return;
        }
        started_ = true;
        thread_ = std::thread([this, ready] {
            loop_->init();
            ready->set_value();
            // Runs until stop() stops the loop.
            loop_->loop(UINT32_MAX);
        });
    }
    // Timers are bound only once the loop belongs to its thread.
    initialised.wait();
}

void KelvoStats::startTimer(const std::string& name, uint32_t intervalMs, std::function<void()> callback) {
    std::shared_ptr<evloop::Timer> timer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A duplicate name is ignored, not rescheduled, so the first callback and interval stay.
        if (!started_ || timers_.count(name) != 0) {
            return;
        }
        timer = std::make_shared<evloop::Timer>(loop_.get());
        timers_[name] = timer;
    }
    // Scheduled outside the mutex: a callback already running may call back in.
    timer->schedule(intervalMs, evloop::Timer::kRepeating, std::move(callback));
}

void KelvoStats::stopTimer(const std::string& name) {
    std::shared_ptr<evloop::Timer> timer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = timers_.find(name);
        if (it == timers_.end()) {
            return;
        }
        timer = std::move(it->second);
        timers_.erase(it);
    }
    timer->cancel();
}

void KelvoStats::stop() {
    std::map<std::string, std::shared_ptr<evloop::Timer>> timers;
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!started_) {
            return;
        }
        // started_ drops first, so startTimer calls arriving during the teardown are refused.
        started_ = false;
        timers.swap(timers_);
        thread = std::move(thread_);
    }
    // Cancelling waits for a running callback, which may itself call back in: no lock is held.
    for (auto& [name, timer] : timers) {
        timer->cancel();
    }
    loop_->stop();
    // A stop made from a timer callback runs on the loop thread itself, which cannot join itself;
    // that thread is detached and ends once its loop returns.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) {
        thread.join();
    } else if (thread.joinable()) {
        thread.detach();
    }
}

size_t KelvoStats::timerCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.size();
}

}  // namespace kelvo
