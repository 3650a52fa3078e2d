// A background worker that runs one kind of request at a time on its own thread.
//
// Tasks wait in a priority queue (larger priority first, equal priorities in arrival order).
// Each attempt of a task is started by executeTask() and must report through finishTask() (or
// finishAttempt()) within the task's time-out. Failed attempts other than final ones (-1) are
// retried after a pause while the task has retries left; a time-out counts as a retryable
// failure. onTaskComplete() then receives the outcome of the last attempt.
//
// The thread starts with the first task and ends by itself after an idle period; the next task
// starts a new one. A derived class must call stop() first in its own destructor, so the worker
// never runs a virtual function of a half-destroyed object.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/LogMessage.h"

// Results of an attempt.
inline constexpr int kTaskSuccess = 0;
inline constexpr int kTaskFailedFinal = -1;  // never retried
inline constexpr int kTaskFailedRetry = -2;  // retried while the task has retries left

template <typename T>
class RequestHandler {
public:
    struct TaskItem {
        std::shared_ptr<T> item;
        int32_t timeoutMs = 0;
        int32_t retries = 0;
        int32_t priority = 0;
        uint64_t sequence = 0;  // arrival order among equal priorities
    };

    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{10000};
    static constexpr std::chrono::milliseconds kDefaultRetryPause{3000};

    RequestHandler() = default;
    virtual ~RequestHandler() { stop(); }
    RequestHandler(const RequestHandler&) = delete;
    RequestHandler& operator=(const RequestHandler&) = delete;

    // Queues a task; false when the worker could not be started (the task is dropped).
    bool addTask(T item, int timeoutMs, int retries, int priority) {
        {
            std::unique_lock<std::mutex> lock(taskMutex_);
            if (shutDown_ || (stopped_ && !init())) return false;
            auto task = std::make_shared<TaskItem>();
            task->item = std::make_shared<T>(std::move(item));
            task->timeoutMs = timeoutMs;
            task->retries = retries;
            task->priority = priority;
            task->sequence = ++sequence_;
            taskHeap_.push_back(std::move(task));
            std::push_heap(taskHeap_.begin(), taskHeap_.end(), runsLater);
        }
        taskCond_.notify_all();
        return true;
    }

    // Drops queued tasks (no callback of theirs runs), abandons the running attempt and joins
    // the worker. Later tasks are refused: the handler is on its way out.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(taskMutex_);
            shutDown_ = true;
            stopped_ = true;
            taskHeap_.clear();
        }
        taskCond_.notify_all();
        if (!worker_.joinable()) return;
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();  // stopped from its own callback: the thread leaves run() by itself
        else
            worker_.join();
    }

    // The running attempt reports its outcome, from any thread.
    virtual void finishTask(int result, std::string msg) {
        {
            std::lock_guard<std::mutex> lock(taskMutex_);
            busy_ = false;
            resultCode_ = result;
            resultMsg_ = std::move(msg);
        }
        taskCond_.notify_all();
    }

    // Pauses between attempts and the idle time after which the worker ends.
    void setRetryPause(std::chrono::milliseconds pause) {
        std::lock_guard<std::mutex> lock(taskMutex_);
        retryPause_ = pause;
    }
    void setIdleTimeout(std::chrono::milliseconds idle) {
        std::lock_guard<std::mutex> lock(taskMutex_);
        idleTimeout_ = idle;
    }

protected:
    struct Attempt {
        uint64_t id = 0;
        int32_t timeoutMs = 0;
    };

    virtual void onThreadInit() {}
    // Starts one attempt; false when it could not be started (the task then ends without
    // onTaskComplete, so the derived class reports to its item itself).
    virtual bool executeTask(const std::shared_ptr<T>& item) = 0;
    virtual void onTaskComplete(const std::shared_ptr<T>& item, int result, const std::string& msg) = 0;

    // The attempt being started; read inside executeTask() by reporters on other threads.
    Attempt currentAttempt() {
        std::lock_guard<std::mutex> lock(taskMutex_);
        return {attempt_, runningTimeoutMs_};
    }

    // Like finishTask(), for a reporter that may be late: a report of an attempt that has timed
    // out or been replaced is ignored. True when the report was taken.
    bool finishAttempt(uint64_t attempt, int result, std::string msg) {
        {
            std::lock_guard<std::mutex> lock(taskMutex_);
            if (!busy_ || stopped_ || attempt != attempt_) return false;
            busy_ = false;
            resultCode_ = result;
            resultMsg_ = std::move(msg);
        }
        taskCond_.notify_all();
        return true;
    }

private:
    static bool runsLater(const std::shared_ptr<TaskItem>& a, const std::shared_ptr<TaskItem>& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->sequence > b->sequence;
    }

    // Starts the worker; the caller holds the lock and stopped_ is true.
    bool init() {
        ORVANE_LOG_THIS(LS_INFO) << "RequestHandler::init";
        if (worker_.joinable()) {  // a worker that left run() after its idle time
            taskCond_.notify_all();
            try {
                worker_.join();
            } catch (const std::system_error&) {
            }
        }
        stopped_ = false;
        try {
            worker_ = std::thread([this] {
                onThreadInit();
                run();
            });
        } catch (const std::system_error&) {
            stopped_ = true;
        }
        return !stopped_;
    }

    void run() {
        ORVANE_LOG_THIS(LS_INFO) << "RequestHandler::run, start";
        std::unique_lock<std::mutex> lock(taskMutex_);
        int count = 0;
        while (!stopped_) {
            while (!taskHeap_.empty()) {
                std::pop_heap(taskHeap_.begin(), taskHeap_.end(), runsLater);
                std::shared_ptr<TaskItem> task = std::move(taskHeap_.back());
                taskHeap_.pop_back();
                ++count;
                doTask(task, lock);
                if (stopped_) return;
            }
            const bool woken = taskCond_.wait_for(lock, idleTimeout_, [this] { return !taskHeap_.empty() || stopped_; });
            if (!woken) {
                ORVANE_LOG_THIS(LS_INFO) << "RequestHandler::run, complete, exit... count=" << count;
                stopped_ = true;
            }
        }
    }

    // Runs every attempt of one task; the lock is held on entry and on return.
    bool doTask(const std::shared_ptr<TaskItem>& task, std::unique_lock<std::mutex>& lock) {
        for (;;) {
            busy_ = true;
            ++attempt_;
            runningTimeoutMs_ = task->timeoutMs;
            resultCode_ = kTaskSuccess;
            resultMsg_.clear();
            lock.unlock();
            bool started = false;
            try {
                started = executeTask(task->item);
            } catch (...) {
            }
            lock.lock();
            if (!started) {
                ORVANE_LOG_THIS(LS_WARNING) << "RequestHandler::doTask, executeTask failed";
                busy_ = false;
                return false;
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(task->timeoutMs);
            taskCond_.wait_until(lock, deadline, [this] { return !busy_ || stopped_; });
            if (busy_ && stopped_) return false;
            if (busy_) {
                ORVANE_LOG_THIS(LS_WARNING) << "RequestHandler::doTask, timeout, tov=" << task->timeoutMs;
                busy_ = false;
                resultCode_ = kTaskFailedRetry;
                resultMsg_ = "Timeout";
            }
            if (resultCode_ != kTaskSuccess && resultCode_ != kTaskFailedFinal && task->retries > 0) {
                ORVANE_LOG_THIS(LS_WARNING) << "RequestHandler::doTask, retry task, retry=" << task->retries
                                            << ", result=" << resultCode_ << ", msg=" << resultMsg_;
                taskCond_.wait_for(lock, retryPause_, [this] { return stopped_; });
                --task->retries;
                if (stopped_) return false;
                continue;
            }
            if (resultCode_ != kTaskSuccess)
                ORVANE_LOG_THIS(LS_WARNING) << "RequestHandler::doTask, task failed, result=" << resultCode_
                                            << ", msg=" << resultMsg_;
            const int result = resultCode_;
            const std::string msg = resultMsg_;
            lock.unlock();
            try {
                onTaskComplete(task->item, result, msg);
            } catch (...) {
            }
            lock.lock();
            return true;
        }
    }

    std::thread worker_;
    bool stopped_ = true;
    bool shutDown_ = false;  // stop() was called: no worker starts again
    bool busy_ = false;
    int32_t resultCode_ = kTaskSuccess;
    std::string resultMsg_;
    std::condition_variable taskCond_;
    std::mutex taskMutex_;
    std::vector<std::shared_ptr<TaskItem>> taskHeap_;
    uint64_t sequence_ = 0;
    uint64_t attempt_ = 0;
    int32_t runningTimeoutMs_ = 0;
    std::chrono::milliseconds idleTimeout_ = kDefaultIdleTimeout;
    std::chrono::milliseconds retryPause_ = kDefaultRetryPause;
};
