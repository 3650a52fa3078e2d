/*
 * Gives the library a UI-thread runner that runs tasks at once on the UI thread and queues tasks
 * from other threads. The queue is a mutex-guarded deque signalled through queued_. It is drained
 * by runPending, by waitAndRun, or by the own thread's loop. call builds on post and blocks until
 * its task has run.
 */
#include "HostUiThread.h"

#include "HostCallbacks.h"

#include <future>

namespace kelvo::host {

HostUiThread::HostUiThread(Mode mode) {
  if (mode == Mode::CallingThread) {
    uiThread_ = std::this_thread::get_id();
    setKelvoUiTaskRunner(&HostUiThread::run, this);
    return;
  }
  own_ = std::thread([this] { loop(); });
  uiThread_ = own_.get_id();
  // The runner is installed from the new thread; call blocks, so it is in place before the
  // constructor returns.
  call([this] { setKelvoUiTaskRunner(&HostUiThread::run, this); });
}

HostUiThread::~HostUiThread() {
  if (!own_.joinable()) {
    // The runner is taken back first so no new work arrives, then leftovers run so no caller waits
    // forever.
    setKelvoUiTaskRunner(nullptr, nullptr);
    runPending();
    return;
  }
  // loop ends only when stopping_ is set and the queue is empty, so tasks queued before this still
  // run.
  call([] { setKelvoUiTaskRunner(nullptr, nullptr); });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  own_.join();
}

void HostUiThread::run(KelvoUiTask task, void* taskData, void* user) {
  auto* self = static_cast<HostUiThread*>(user);
  // The runner's contract: a task handed over on the UI thread runs at once.
  if (self->onUiThread()) {
    task(taskData);
    return;
  }
  self->post([task, taskData] { task(taskData); });
}

void HostUiThread::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(task));
  }
  queued_.notify_all();
}

void HostUiThread::call(const std::function<void()>& task) {
  if (onUiThread()) {
    task();
    return;
  }
  std::promise<void> done;
  // Capturing by reference holds because call does not return until done is set.
  post([&] {
    task();
    done.set_value();
  });
  done.get_future().wait();
}

int HostUiThread::runPending() {
  int ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) {
        return ran;
      }
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();  // no lock held: a task may hand over more
    ++ran;
  }
}

bool HostUiThread::waitAndRun() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns false when nothing is queued within kHangLimit.
    if (!queued_.wait_for(lock, kHangLimit, [this] { return !queue_.empty(); })) {
      return false;
    }
  }
  runPending();
  return true;
}

void HostUiThread::loop() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) {
        return;  // stopping, nothing left
      }
    }
    runPending();
  }
}

}  // namespace kelvo::host
