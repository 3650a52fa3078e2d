// One event a thread waits for, for the host programs that end the process right after it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zvtest {

class Latch {
 public:
  // Notifies under the lock: the opener may still be inside open() when the process exits and
  // destroys a static latch, so the waiter must not return before open() is done with it.
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }
  // False when the latch was not opened within limit.
  bool waitFor(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return opened_.wait_for(lock, limit, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace zvtest
