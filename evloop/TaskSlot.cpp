#include "evloop/TaskSlot.h"

namespace evloop {

void TaskSlot::dropTask() {
    Task task = std::move(task_);
    task_ = nullptr;
    hasTask_.store(false);
}

void TaskSlot::operator()() {
    if (!task_) return;
    task_();
    dropTask();
}

void TokenTaskSlot::operator()() {
    std::lock_guard<std::mutex> lock(runMutex_);
    int expected = kIdle;
    if (!state_.compare_exchange_strong(expected, kRunning)) return;
    if (task_) task_();
    dropTask();
    state_.store(kDone);
}

void TokenTaskSlot::cancel(bool onLoopThread) {
    int expected = kIdle;
    if (state_.compare_exchange_strong(expected, kDone)) {
        dropTask();
        return;
    }
    if (expected == kRunning && !onLoopThread) {
        std::lock_guard<std::mutex> wait(runMutex_);  // taken once the running task has finished
        dropTask();
    }
}

void DelayedTaskSlot::operator()() {
    running_.store(true);
    TaskSlot::operator()();
    running_.store(false);
}

void DelayedTaskSlot::cancel() {
    timer_.cancel();
    if (running_.load()) return;  // cancelled from inside itself: it drops its task when it returns
    dropTask();
}

}  // namespace evloop
