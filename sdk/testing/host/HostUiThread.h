// The host's UI thread for node mode. The library runs every node call on the UI thread through
// the runner the host gives it (setKelvoUiTaskRunner); here the thread that installs the runner is
// the UI thread and work handed over from other threads waits in a queue until that thread runs
// it (runPending), as a host's UI message loop would. One per process, like the runner.
#pragma once

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace kelvo::host {

class HostUiThread {
 public:
  // Gives the library the runner and makes the calling thread the UI thread.
  HostUiThread();
  // Takes the runner back, then runs what is still queued.
  ~HostUiThread();
  HostUiThread(const HostUiThread&) = delete;
  HostUiThread& operator=(const HostUiThread&) = delete;

  // Runs the queued tasks, and those they queue, on the calling thread (the UI thread); returns
  // how many ran.
  int runPending();
  // Blocks until a task is queued from another thread (false when it hangs), then runs them.
  bool waitAndRun();

 private:
  static void run(KelvoUiTask task, void* taskData, void* user);

  std::thread::id uiThread_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::pair<KelvoUiTask, void*>> queue_;
};

}  // namespace kelvo::host
