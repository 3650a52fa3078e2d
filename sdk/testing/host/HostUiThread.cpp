#include "HostUiThread.h"

#include "HostCallbacks.h"

namespace kelvo::host {

HostUiThread::HostUiThread() : uiThread_(std::this_thread::get_id()) { setKelvoUiTaskRunner(&HostUiThread::run, this); }

HostUiThread::~HostUiThread() {
  setKelvoUiTaskRunner(nullptr, nullptr);
  runPending();
}

void HostUiThread::run(KelvoUiTask task, void* taskData, void* user) {
  auto* self = static_cast<HostUiThread*>(user);
  // The runner's contract: a task handed over on the UI thread runs at once.
  if (std::this_thread::get_id() == self->uiThread_) {
    task(taskData);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->queue_.emplace_back(task, taskData);
  }
  self->queued_.notify_all();
}

int HostUiThread::runPending() {
  int ran = 0;
  for (;;) {
    std::pair<KelvoUiTask, void*> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) {
        return ran;
      }
      task = queue_.front();
      queue_.pop_front();
    }
    task.first(task.second);
    ++ran;
  }
}

bool HostUiThread::waitAndRun() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!queued_.wait_for(lock, kHangLimit, [this] { return !queue_.empty(); })) {
      return false;
    }
  }
  runPending();
  return true;
}

}  // namespace kelvo::host
