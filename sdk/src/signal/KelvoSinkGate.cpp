/*
 * Counts admitted deliveries both overall and per thread under one mutex. close shuts the door,
 * then waits until every delivery still inside belongs to the closing thread.
 */
#include "signal/KelvoSinkGate.h"

namespace kelvo {

bool KelvoSinkGate::enter() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) {
    return false;
  }
  ++inside_;
  ++insideByThread_[std::this_thread::get_id()];
  return true;
}

void KelvoSinkGate::leave() {
  std::lock_guard<std::mutex> lock(mutex_);
  --inside_;
  auto mine = insideByThread_.find(std::this_thread::get_id());
  if (--mine->second == 0) {
    insideByThread_.erase(mine);
  }
  drained_.notify_all();
}

void KelvoSinkGate::close() {
  std::unique_lock<std::mutex> lock(mutex_);
  open_ = false;
  drained_.wait(lock, [this] {
    auto mine = insideByThread_.find(std::this_thread::get_id());
    const int own = mine != insideByThread_.end() ? mine->second : 0;
    // Example: the closing thread is inside one delivery while another thread is inside a second.
    // inside_ is 2 and own is 1, so close waits; once the other delivery leaves, 1 equals 1 and
    // close returns.
    return inside_ == own;
  });
}

bool KelvoSinkGate::isOpen() {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

}  // namespace kelvo
