// The host's UI thread: one thread running the tasks handed to it, in order. Everything a host
// does on its UI thread (the render-host entry points, views, the XComponent callbacks the
// platform fires) goes through it, and it is the thread the library's UI tasks run on
// (setKelvoUiTaskRunner).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class HostUiThread {
 public:
  HostUiThread();
  // Runs what is still queued, then joins the thread.
  ~HostUiThread();
  HostUiThread(const HostUiThread&) = delete;
  HostUiThread& operator=(const HostUiThread&) = delete;

  // Queues the task; it runs after every task queued before it.
  void post(std::function<void()> task);
  // Runs the task on the UI thread and returns when it has run (at once when called there).
  void call(const std::function<void()>& task);
  bool onThisThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  // The runner handed to setKelvoUiTaskRunner with this object as its user data.
  static void runLibraryTask(void (*task)(void*), void* taskData, void* self);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the queue exists
};
