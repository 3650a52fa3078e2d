// Slots that carry tasks to the loop: a plain slot, a slot shared with a token (cancellable, and a
// canceller on another thread waits for it while it runs) and a delayed slot with its own timer.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "evloop/EvTypes.h"
#include "evloop/TimerManager.h"

namespace evloop {

class TaskSlot {
public:
    TaskSlot(Task task, const char* name)
        : task_(std::move(task)), name_(name != nullptr ? name : ""), hasTask_(static_cast<bool>(task_)) {}
    virtual ~TaskSlot() = default;
    TaskSlot(const TaskSlot&) = delete;
    TaskSlot& operator=(const TaskSlot&) = delete;

    // Runs the task once (an empty task is skipped) and destroys it afterwards.
    virtual void operator()();

    // Inactive: the task has run or was cancelled. Readable from any thread.
    bool inactive() const { return !hasTask_.load(); }
    const std::string& name() const { return name_; }

protected:
    // Moves the task out and destroys it.
    void dropTask();

    Task task_;
    std::string name_;
    std::atomic<bool> hasTask_;  // initialised after task_, which it describes
};

class TokenTaskSlot : public TaskSlot {
public:
    enum State : int { kIdle = 0, kRunning = 1, kDone = 2 };

    using TaskSlot::TaskSlot;
    void operator()() override;
    // Cancels the slot; from a foreign thread it waits while the task runs.
    void cancel(bool onLoopThread);
    int state() const { return state_.load(); }

private:
    std::atomic<int> state_{kIdle};
    std::mutex runMutex_;
};

class DelayedTaskSlot : public TaskSlot {
public:
    DelayedTaskSlot(Task task, const char* name, std::weak_ptr<TimerManager> manager)
        : TaskSlot(std::move(task), name), timer_(std::move(manager)) {}
    ~DelayedTaskSlot() override = default;  // the timer state goes first: it is declared last

    void operator()() override;
    Timer::Impl& timer() { return timer_; }
    // Cancels the timer (waiting for a callback running on another thread) and destroys the task,
    // unless the task is running right now on this thread: then it is destroyed after it returns.
    void cancel();

private:
    std::atomic<bool> running_{false};
    Timer::Impl timer_;
};

}  // namespace evloop
