#include "session/KelvoLoopThread.h"

#include "common/KelvoLog.h"
#include "common/KelvoProcessExit.h"

#include <climits>
#include <cstdint>
#include <exception>

namespace kelvo {

namespace {

// Set on the thread of every loop for that thread's life.
thread_local bool tOnLoopThread = false;

void logFailedTask(const char* what) noexcept {
  if (KelvoProcessExit::begun()) {
    return;  // a thread that was in a host callback when exit began: the log's statics are going
  }
  try {
    KELVO_LOG(LS_ERROR) << "KelvoLoopThread: a task failed: " << what;
  } catch (...) {
  }
}

}  // namespace

bool KelvoLoopThread::onLoopThread() { return tOnLoopThread; }

int KelvoLoopThread::guarded(const Operation& operation) noexcept {
  try {
    return operation();
  } catch (const std::exception& error) {
    logFailedTask(error.what());
  } catch (...) {
    logFailedTask("an unknown exception");
  }
  return -1;
}

KelvoLoopThread::KelvoLoopThread() : loop_(evloop::PollType::kEPoll) {}

KelvoLoopThread::~KelvoLoopThread() { stop(); }

void KelvoLoopThread::start(Task onBound, Task onExit) {
  if (running_.exchange(true)) {
    return;
  }
  // The loop's init() clears an earlier stop(), so start() returns only once the thread has bound
  // the loop: a stop() right after start() then always ends it.
  std::promise<void> bound;
  std::future<void> boundDone = bound.get_future();
  thread_ = std::thread([this, onBound = std::move(onBound), onExit = std::move(onExit), &bound]() mutable {
    run(std::move(onBound), std::move(onExit), bound);
  });
  boundDone.wait();
}

void KelvoLoopThread::run(Task onBound, Task onExit, std::promise<void>& bound) {
  tOnLoopThread = true;
  const bool ready = loop_.init();
  bound.set_value();  // the promise belongs to start(), which may return from here on
  if (ready) {
    if (onBound) {
      guarded([&onBound] {
        onBound();
        return 0;
      });
    }
    loop_.loop(UINT32_MAX);
  }
  if (onExit) {
    guarded([&onExit] {
      onExit();
      return 0;
    });
  }
  running_ = false;
}

void KelvoLoopThread::stop() {
  loop_.stop();
  if (!thread_.joinable() || inThread()) {
    return;
  }
  thread_.join();
  running_ = false;
}

int KelvoLoopThread::runWaiting(const Operation& operation) {
  if (!handsOver()) {
    return guarded(operation);
  }
  int result = -7;
  const int handed = loop_.sync([&result, &operation] { result = guarded(operation); });
  return handed == 0 ? result : handed;
}

int KelvoLoopThread::runPosted(Operation operation) {
  if (!handsOver()) {
    return guarded(operation);
  }
  loop_.async([operation = std::move(operation)] { guarded(operation); });
  return 0;
}

bool KelvoLoopThread::post(Task task) {
  return loop_.post([task = std::move(task)] {
           guarded([&task] {
             task();
             return 0;
           });
         }) == 0;
}

}  // namespace kelvo
