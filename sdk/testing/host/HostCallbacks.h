// The host's callback object of one participant: it records what the session reports (join,
// leave and clear results, content updates, window and snapshot reports, undo and redo states)
// and lets the host wait until the record passes a check. Callbacks arrive on the session's
// notification thread; each one updates the record under the mutex and wakes the waiters after
// releasing it, and no callback calls back into the session.
#pragma once

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kelvo::host {

// How long a wait may take before the host gives up: it only guards against a hang, the events
// themselves are waited for.
inline constexpr std::chrono::seconds kHangLimit{60};

// Everything the callbacks have reported so far.
struct CallbackRecord {
  std::vector<int32_t> joinResults;
  std::vector<int32_t> leaveResults;
  std::vector<std::pair<int32_t, uint32_t>> clearResults;  // result, clear type
  std::vector<std::pair<int32_t, std::string>> snapshots;  // result, path
  int contentUpdates = 0;
  std::vector<std::chrono::steady_clock::time_point> contentUpdateTimes;  // when each arrived
  int windowsCreated = 0;
  int windowsDestroyed = 0;
  std::vector<bool> undoStates;
  std::vector<bool> redoStates;
  // The annotation's view reports: moves (x, y) and scales (scale, x, y).
  std::vector<std::pair<int32_t, int32_t>> viewMoves;
  std::vector<std::tuple<float, int32_t, int32_t>> viewScales;
};

// The record with its lock and the waiting; shared by both kinds of callback object.
class CallbackLog {
 public:
  CallbackRecord record() const;
  // True once `check` passes on the record (false only when it hangs).
  bool waitUntil(const std::function<bool(const CallbackRecord&)>& check) const;
  // Waits until `list` holds n entries (counting from 1) and returns the n-th (-100 when it hangs).
  int32_t waitForNth(std::vector<int32_t> CallbackRecord::*list, size_t n) const;
  // Applies `change` under the lock, then wakes the waiters with the lock released.
  void note(const std::function<void(CallbackRecord&)>& change);

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  CallbackRecord record_;
};

// The slots common to whiteboards and annotations, recorded into a CallbackLog.
template <typename Interface>
class RecordingCallbacks : public Interface {
 public:
  CallbackLog& log() { return log_; }
  CallbackRecord record() const { return log_.record(); }
  bool waitUntil(const std::function<bool(const CallbackRecord&)>& check) const { return log_.waitUntil(check); }
  // Waits for the n-th join (leave) result, counting from 1, and returns it (-100 when it hangs).
  int32_t waitForJoinResult(size_t n = 1) const { return log_.waitForNth(&CallbackRecord::joinResults, n); }
  int32_t waitForLeaveResult(size_t n = 1) const { return log_.waitForNth(&CallbackRecord::leaveResults, n); }
  // Waits until more than `seen` content updates have arrived.
  bool waitForContentUpdateAfter(int seen) const {
    return waitUntil([seen](const CallbackRecord& r) { return r.contentUpdates > seen; });
  }

  void onJoinResult(int32_t result) override {
    log_.note([result](CallbackRecord& r) { r.joinResults.push_back(result); });
  }
  void onLeaveResult(int32_t result) override {
    log_.note([result](CallbackRecord& r) { r.leaveResults.push_back(result); });
  }
  void onClearResult(int32_t result, uint32_t clearType) override {
    log_.note([=](CallbackRecord& r) { r.clearResults.emplace_back(result, clearType); });
  }
  void onSnapshotComplete(int32_t result, const char* path) override {
    std::string copy = path != nullptr ? path : "";
    log_.note([&](CallbackRecord& r) { r.snapshots.emplace_back(result, copy); });
  }
  void onUndoStatusChanged(bool canUndo) override {
    log_.note([canUndo](CallbackRecord& r) { r.undoStates.push_back(canUndo); });
  }
  void onRedoStatusChanged(bool canRedo) override {
    log_.note([canRedo](CallbackRecord& r) { r.redoStates.push_back(canRedo); });
  }
  void onWndCreated(void*, void*) override {
    log_.note([](CallbackRecord& r) { ++r.windowsCreated; });
  }
  void onWndDestroyed(void*, void*) override {
    log_.note([](CallbackRecord& r) { ++r.windowsDestroyed; });
  }
  void onWhiteboardContentUpdate(int32_t) override {
    const auto now = std::chrono::steady_clock::now();
    log_.note([now](CallbackRecord& r) {
      ++r.contentUpdates;
      r.contentUpdateTimes.push_back(now);
    });
  }

 private:
  CallbackLog log_;
};

using WhiteboardCallbacks = RecordingCallbacks<IKelvoWhiteboardCallback>;

// The annotation's callbacks also record its own view reports.
class AnnotationCallbacks : public RecordingCallbacks<IKelvoAnnotationCallback> {
 public:
  void onMoveWhiteboardView(int32_t x, int32_t y) override {
    log().note([x, y](CallbackRecord& r) { r.viewMoves.emplace_back(x, y); });
  }
  void onScaleWhiteboardView(float scale, int32_t x, int32_t y) override {
    log().note([scale, x, y](CallbackRecord& r) { r.viewScales.emplace_back(scale, x, y); });
  }
};

}  // namespace kelvo::host
