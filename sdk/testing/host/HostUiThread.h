// The host's UI thread. The library runs every node call on the UI thread through the runner the
// host gives it (setKelvoUiTaskRunner); tasks handed over on the UI thread run at once, tasks
// handed over from other threads wait in a queue until the UI thread runs them, as a host's UI
// message loop would. One per process, like the runner. Two ways to have the UI thread:
// - CallingThread: the thread that makes the object is the UI thread and runs the queue itself
//   (runPending, waitAndRun); tests drive it this way.
// - OwnThread: the object starts a thread of its own that runs the queue until the object goes;
//   the other threads hand it work (call) and wait, as the demo's main thread does.
#pragma once

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kelvo::host {

class HostUiThread {
 public:
  enum class Mode { CallingThread, OwnThread };

  // Makes the UI thread (the calling one or a new one) and gives the library the runner.
  explicit HostUiThread(Mode mode = Mode::CallingThread);
  // Takes the runner back, then runs what is still queued (and joins its own thread).
  ~HostUiThread();
  HostUiThread(const HostUiThread&) = delete;
  HostUiThread& operator=(const HostUiThread&) = delete;

  // Runs the queued tasks, and those they queue, on the calling thread (the UI thread); returns
  // how many ran.
  int runPending();
  // Blocks until a task is queued from another thread (false when it hangs), then runs them.
  bool waitAndRun();
  // Runs the task on the UI thread and returns once it has run (at once when called there). In
  // CallingThread mode another thread's call waits until the UI thread runs its queue.
  void call(const std::function<void()>& task);
  bool onUiThread() const { return std::this_thread::get_id() == uiThread_; }

 private:
  static void run(KelvoUiTask task, void* taskData, void* user);
  void post(std::function<void()> task);
  // The own thread's loop: runs the queue until the object stops and the queue is empty.
  void loop();

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread own_;  // OwnThread mode only
  std::thread::id uiThread_;
};

}  // namespace kelvo::host
