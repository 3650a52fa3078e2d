/*
 * Stores the whiteboard library's join, content-update and snapshot reports under one mutex and
 * wakes waiters through one condition variable. Each callback writes its field inside a scope, so
 * the lock is released before notify_all. The wait methods then return whatever is stored once
 * their predicate holds or the limit passes.
 */
#include "HostBoardCallback.h"

void HostBoardCallback::onJoinResult(int32_t result) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    joinResult_ = result;
  }
  changed_.notify_all();
}

void HostBoardCallback::onWhiteboardContentUpdate(int32_t) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    contentUpdates_.push_back(std::chrono::steady_clock::now());
  }
  changed_.notify_all();
}

void HostBoardCallback::onSnapshotComplete(int32_t result, const char* path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot_ = Snapshot{result, path != nullptr ? path : ""};
  }
  changed_.notify_all();
}

std::optional<int32_t> HostBoardCallback::waitForJoinResult(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is checked before sleeping, so a join result stored before this call returns at
  // once; on timeout the returned optional is still empty.
  changed_.wait_for(lock, limit, [this] { return joinResult_.has_value(); });
  return joinResult_;
}

std::optional<HostBoardCallback::Snapshot> HostBoardCallback::waitForSnapshot(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, limit, [this] { return snapshot_.has_value(); });
  return snapshot_;
}

int HostBoardCallback::contentUpdates() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(contentUpdates_.size());
}

std::vector<std::chrono::steady_clock::time_point> HostBoardCallback::contentUpdateTimes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return contentUpdates_;
}
