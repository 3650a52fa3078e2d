#include "session/KelvoLoopThread.h"

#include <climits>
#include <cstdint>

namespace kelvo {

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
  const bool ready = loop_.init();
  bound.set_value();  // the promise belongs to start(), which may return from here on
  if (ready) {
    if (onBound) {
      onBound();
    }
    loop_.loop(UINT32_MAX);
  }
  if (onExit) {
    onExit();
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
    return operation();
  }
  int result = -7;
  const int handed = loop_.sync([&result, &operation] { result = operation(); });
  return handed == 0 ? result : handed;
}

int KelvoLoopThread::runPosted(Operation operation) {
  if (!handsOver()) {
    return operation();
  }
  loop_.async([operation = std::move(operation)] { operation(); });
  return 0;
}

void KelvoLoopThread::post(Task task) { loop_.post(std::move(task)); }

}  // namespace kelvo
