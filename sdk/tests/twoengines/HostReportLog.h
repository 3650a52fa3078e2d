// A whiteboard host callback that writes down the reports a host acts on when documents come and
// go, when a participant shares its view and when a save runs, one text line per report:
//   "add <result> <doc>", "remove <result> <doc>", "switch <result> <doc>",
//   "share start <user>", "share stop <user>",
//   "save progress <doc> <page>/<total>", "save done <result> <doc> <path>",
//   "thumbs progress <doc> <page>/<total>", "thumbs done <result> <doc> <path>",
//   "leave <result>".
// A test waits until a line has arrived. Reports arrive on the session's notification thread; each
// is noted under the mutex and the waiters are woken after it is released.
#pragma once

#include <zorviwhiteboard/IKelvoCallbacks.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kelvo::testing {

class HostReportLog final : public IKelvoWhiteboardCallback {
 public:
  HostReportLog() = default;
  // Join and leave results go on to `next` as well (a harness that waits for them there).
  explicit HostReportLog(IKelvoWhiteboardCallback* next) : next_(next) {}

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // The lines that start with `prefix`, in arrival order.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : lines()) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }
  // Forgets the lines so far.
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }
  // True once `line` has arrived (false only when the host hangs).
  bool waitFor(const std::string& line) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(60),
                             [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); });
  }

  void onJoinResult(int32_t result) override {
    if (next_ != nullptr) next_->onJoinResult(result);
  }
  void onLeaveResult(int32_t result) override {
    note("leave " + std::to_string(result));
    if (next_ != nullptr) next_->onLeaveResult(result);
  }
  void onAddWhiteboardFileComplete(int32_t result, const char* fileId) override {
    note("add " + std::to_string(result) + " " + fileId);
  }
  void onRemoveWhiteboardFileComplete(int32_t result, const char* fileId) override {
    note("remove " + std::to_string(result) + " " + fileId);
  }
  void onSwitchWhiteboardFileComplete(int32_t result, const char* fileId) override {
    note("switch " + std::to_string(result) + " " + fileId);
  }
  void onVisionShareStart(const char* userId) override { note(std::string("share start ") + userId); }
  void onVisionShareStop(const char* userId) override { note(std::string("share stop ") + userId); }
  void onSaveWhiteboardFileProgress(const char* fileId, uint32_t page, uint32_t total) override {
    note(progress("save", fileId, page, total));
  }
  void onSaveWhiteboardFileComplete(int32_t result, const char* fileId, const char* path) override {
    note(done("save", result, fileId, path));
  }
  void onSaveThumbImagesProgress(const char* fileId, uint32_t page, uint32_t total) override {
    note(progress("thumbs", fileId, page, total));
  }
  void onSaveThumbImagesComplete(int32_t result, const char* fileId, const char* path) override {
    note(done("thumbs", result, fileId, path));
  }

 private:
  static std::string progress(const char* kind, const char* fileId, uint32_t page, uint32_t total) {
    return std::string(kind) + " progress " + fileId + " " + std::to_string(page) + "/" + std::to_string(total);
  }
  static std::string done(const char* kind, int32_t result, const char* fileId, const char* path) {
    return std::string(kind) + " done " + std::to_string(result) + " " + fileId + " " + path;
  }
  void note(std::string line) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(std::move(line));
    }
    arrived_.notify_all();
  }

  IKelvoWhiteboardCallback* const next_ = nullptr;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<std::string> lines_;
};

}  // namespace kelvo::testing
