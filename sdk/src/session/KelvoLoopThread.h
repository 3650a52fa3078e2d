// One event loop and the thread that runs it: a session has two (the sequence loop and the
// notification loop). Other threads hand it work in two forms: waiting (the caller receives the
// operation's result) and posting (the caller receives 0 at once). A call made on the loop's own
// thread, or while the loop does not run, runs at once on the calling thread.
//
// No exception leaves a task: one that throws becomes an error line (a waiting caller receives
// -1), never std::terminate on the loop's thread.
#pragma once

#include "evloop/EventLoop.h"

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace kelvo {

class KelvoLoopThread {
 public:
  using Task = std::function<void()>;
  using Operation = std::function<int()>;

  KelvoLoopThread();
  // Stops and joins the thread when it still runs.
  ~KelvoLoopThread();
  KelvoLoopThread(const KelvoLoopThread&) = delete;
  KelvoLoopThread& operator=(const KelvoLoopThread&) = delete;

  // Starts the thread and returns once it has bound the loop; nothing when already started.
  // onBound runs first on the new thread (a timer is made there), onExit last, after the loop ended.
  void start(Task onBound = nullptr, Task onExit = nullptr);
  // Stops the loop and joins the thread; nothing when not started. Called on the loop's thread
  // itself it only stops the loop (the owner must then be destroyed on another thread: see
  // onLoopThread).
  void stop();

  // True on the thread of any KelvoLoopThread of the process (a session's sequence or
  // notification thread): an object that owns such a thread must not be torn down here.
  static bool onLoopThread();

  // True from start() until the thread leaves its loop.
  bool running() const { return running_; }
  bool inThread() const { return loop_.inSameThread(); }
  evloop::EventLoop& loop() { return loop_; }
  // The id of the loop's thread; set by start() before it returns.
  std::thread::id threadId() const { return thread_.get_id(); }
  // True when a call from this thread is handed over: the loop runs and this is another thread.
  bool handsOver() const { return running() && !inThread(); }

  // Waits for the operation on the loop thread and gives its result; -7 when the loop stopped
  // before running it, -1 when it threw.
  int runWaiting(const Operation& operation);
  // Queues the operation and gives 0 at once; the operation's own result on the loop thread.
  int runPosted(Operation operation);
  // Queues the task, also from the loop thread: false (the task dropped) once the loop stopped.
  bool post(Task task);

  // Runs the operation; an exception becomes an error line and -1 (for tasks run outside the
  // forms above, such as a timer's callback).
  static int guarded(const Operation& operation) noexcept;

 private:
  void run(Task onBound, Task onExit, std::promise<void>& bound);

  evloop::EventLoop loop_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace kelvo
