// A participant's whiteboard callback object: keeps the reports the demo waits for (join result,
// content updates, snapshot completion) and wakes whoever waits for them. Callbacks arrive on the
// session's notification thread; they only store and notify.
#pragma once

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class HostBoardCallback : public kelvo::IKelvoWhiteboardCallback {
 public:
  struct Snapshot {
    int32_t result = -1;
    std::string path;
  };

  void onJoinResult(int32_t result) override;
  void onWhiteboardContentUpdate(int32_t updated) override;
  void onSnapshotComplete(int32_t result, const char* path) override;

  // Each waits until the report arrived or the limit passed (a guard against a hang, not a timing).
  std::optional<int32_t> waitForJoinResult(std::chrono::milliseconds limit);
  std::optional<Snapshot> waitForSnapshot(std::chrono::milliseconds limit);
  int contentUpdates();
  // When each content update arrived, in order.
  std::vector<std::chrono::steady_clock::time_point> contentUpdateTimes();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<int32_t> joinResult_;
  std::vector<std::chrono::steady_clock::time_point> contentUpdates_;
  std::optional<Snapshot> snapshot_;
};
