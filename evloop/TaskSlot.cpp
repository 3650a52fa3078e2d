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

void CancellableTaskSlot::operator()() {
    std::lock_guard<std::mutex> lock(runMutex_);
    int expected = kIdle;
    if (!state_.compare_exchange_strong(expected, kRunning)) return;
    if (task_) task_();
    dropTask();
    state_.store(kDone);
}

void CancellableTaskSlot::cancel(bool onLoopThread) {
    int expected = kIdle;
    if (state_.compare_exchange_strong(expected, kDone)) {
        dropTask();
        return;
    }
    // Running: the run drops the task itself under the run mutex, so a foreign canceller only has
    // to wait for that. Done: another thread won; the task is not touched again.
    if (expected == kRunning && !onLoopThread) std::lock_guard<std::mutex> wait(runMutex_);
}

void DelayedTaskSlot::cancel(bool onLoopThread) {
    timer_.cancel();
    CancellableTaskSlot::cancel(onLoopThread);
}

}  // namespace evloop
