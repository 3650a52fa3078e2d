/*
 * Runs queued tasks one at a time on a single worker thread. post appends under the mutex and
 * wakes the thread. call blocks on a promise until its task has run. The destructor sets
 * stopping_, and run returns only once the queue is empty.
 */
#include "HostUiThread.h"

#include <future>

HostUiThread::HostUiThread() : thread_([this] { run(); }) {}

HostUiThread::~HostUiThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_one();
  thread_.join();
}

void HostUiThread::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  queued_.notify_one();
}

void HostUiThread::call(const std::function<void()>& task) {
  // Running inline matters here, because a task posted from the UI thread could only start after
  // the current one, so waiting on it would never end.
  if (onThisThread()) {
    task();
    return;
  }
  std::promise<void> done;
  post([&] {
    task();
    done.set_value();
  });
  done.get_future().wait();
}

void HostUiThread::runLibraryTask(void (*task)(void*), void* taskData, void* self) {
  auto* ui = static_cast<HostUiThread*>(self);
  if (ui->onThisThread()) {
    task(taskData);
  } else {
    ui->post([task, taskData] { task(taskData); });
  }
}

void HostUiThread::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping, nothing left
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();  // no lock held: a task may post more
  }
}
