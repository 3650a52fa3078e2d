// Slots that carry tasks to the loop: a plain slot, and slots that can be cancelled from any thread
// (those shared with a token, and delayed slots with their own timer). A cancellable slot runs or is
// dropped exactly once, and a canceller on another thread waits for it while it runs.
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

// A slot whose task either runs or is cancelled, once: the state moves from idle to running or to
// done only by compare-and-swap, so of several threads racing to run or cancel it exactly one wins
// and only the winner touches the task.
class CancellableTaskSlot : public TaskSlot {
public:
    enum State : int { kIdle = 0, kRunning = 1, kDone = 2 };

    using TaskSlot::TaskSlot;
    void operator()() override;
    // Drops the task unless it already ran or was dropped. When it is running and the caller is
    // another thread, waits until it has returned; on the loop thread (a task cancelling itself)
    // returns at once and the task is destroyed when it returns.
    void cancel(bool onLoopThread);
    int state() const { return state_.load(); }

private:
    std::atomic<int> state_{kIdle};
    std::mutex runMutex_;  // held while the task runs
};

class TokenTaskSlot : public CancellableTaskSlot {
public:
    using CancellableTaskSlot::CancellableTaskSlot;
};

class DelayedTaskSlot : public CancellableTaskSlot {
public:
    DelayedTaskSlot(Task task, const char* name, std::weak_ptr<TimerManager> manager)
        : CancellableTaskSlot(std::move(task), name), timer_(std::move(manager)) {}
    ~DelayedTaskSlot() override = default;  // the timer state goes first: it is declared last

    Timer::Impl& timer() { return timer_; }
    // Cancels the timer (waiting for a callback running on another thread), then the task.
    void cancel(bool onLoopThread);

private:
    Timer::Impl timer_;
};

}  // namespace evloop
