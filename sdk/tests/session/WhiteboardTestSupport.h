// What the whiteboard session tests share: a host callback that records every slot as text with
// its thread, a statistics sender that keeps each record, and a session made with them.
#pragma once

#include "session/KelvoSessionWhiteboard.h"
#include "stats/IKelvoStatsSender.h"

#include <zorviwhiteboard/IKelvoCallbacks.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing {

// Each call as "slot(arg,arg,...)".
class RecordingWhiteboardHost : public IKelvoWhiteboardCallback {
 public:
  // One recorded callback: its formatted text and the id of the thread that invoked it, so a test
  // can check which thread the host was called on.
  struct Call {
    std::string text;
    std::thread::id thread;
  };

  void onJoinResult(int32_t r) override { add("onJoinResult(" + num(r) + ")"); }
  void onLeaveResult(int32_t r) override { add("onLeaveResult(" + num(r) + ")"); }
  void onClearResult(int32_t r, uint32_t type) override { add("onClearResult(" + num(r) + "," + num(type) + ")"); }
  // Each override formats its arguments into one string and stores it through add; the char
  // pointers are appended as C strings, so every one must be non-null and null-terminated.
  void onSnapshotComplete(int32_t r, const char* path) override {
    add("onSnapshotComplete(" + num(r) + "," + path + ")");
  }
  // The bool goes through num, where std::to_string promotes it to int, so true is recorded as
  // "onUndoStatusChanged(1)".
  void onUndoStatusChanged(bool can) override { add("onUndoStatusChanged(" + num(can) + ")"); }
  void onRedoStatusChanged(bool can) override { add("onRedoStatusChanged(" + num(can) + ")"); }
  // The record is stored and the lock released before the hook runs, so a waiter woken by the hook
  // already sees this record and every earlier one.
  void onWndCreated(void*, void*) override {
    add("onWndCreated");
    if (whenWindowCreated) {
      whenWindowCreated();
    }
  }
  void onWndDestroyed(void*, void*) override { add("onWndDestroyed"); }
  void onDrawEvent(uint32_t event) override { add("onDrawEvent(" + num(event) + ")"); }
  // info is dereferenced, so it must not be null; the same holds for e below.
  void onErrorReport(const KelvoErrorInfo* info) override {
    add(std::string("onErrorReport(") + info->code + "," + info->description + ")");
  }
  void onException(const SignalException* e) override {
    add(std::string("onException(") + e->code + "," + e->reason + ")");
  }
  void onPageNumUpdated(uint32_t page, uint32_t total) override {
    add("onPageNumUpdated(" + num(page) + "," + num(total) + ")");
  }
  void onAddWhiteboardFileComplete(int32_t r, const char* id) override {
    add("onAddWhiteboardFileComplete(" + num(r) + "," + id + ")");
  }
  void onRemoveWhiteboardFileComplete(int32_t r, const char* id) override {
    add("onRemoveWhiteboardFileComplete(" + num(r) + "," + id + ")");
  }
  void onSwitchWhiteboardFileComplete(int32_t r, const char* id) override {
    add("onSwitchWhiteboardFileComplete(" + num(r) + "," + id + ")");
  }
  void onSaveWhiteboardFileComplete(int32_t r, const char* id, const char* path) override {
    add("onSaveWhiteboardFileComplete(" + num(r) + "," + id + "," + path + ")");
  }
  void onSaveWhiteboardFileProgress(const char* id, uint32_t page, uint32_t total) override {
    add(std::string("onSaveWhiteboardFileProgress(") + id + "," + num(page) + "," + num(total) + ")");
  }
  void onWhiteboardContentUpdate(int32_t v) override { add("onWhiteboardContentUpdate(" + num(v) + ")"); }
  // cmd and data are copied by their lengths, so they need no terminating null and may hold
  // embedded nulls; from is read as a C string.
  void onCmdRecv(const char* from, const char* cmd, size_t cmdLen, const char* data, size_t dataLen) override {
    add(std::string("onCmdRecv(") + from + "," + std::string(cmd, cmdLen) + "," + std::string(data, dataLen) + ")");
  }
  // Ids are joined with commas and no leading comma: ids "a" and "b" give "onUserInfoUpdate(a,b)",
  // and a count of 0 gives "onUserInfoUpdate()".
  void onUserInfoUpdate(const KelvoUserInfo* items, size_t count) override {
    std::string text = "onUserInfoUpdate(";
    for (size_t i = 0; i < count; ++i) {
      text += (i == 0 ? "" : ",") + std::string(items[i].userId);
    }
    add(text + ")");
  }
  // flt prints with %g, so 1.5 gives "1.5" and 2.0 gives "2".
  void onWhiteboardViewInfoUpdate(float scale) override { add("onWhiteboardViewInfoUpdate(" + flt(scale) + ")"); }
  void onVisionShareStart(const char* id) override { add(std::string("onVisionShareStart(") + id + ")"); }
  void onVisionShareStop(const char* id) override { add(std::string("onVisionShareStop(") + id + ")"); }
  void onDownloadImageResult(const char* url, int32_t r) override {
    add(std::string("onDownloadImageResult(") + url + "," + num(r) + ")");
  }
  void onSaveThumbImagesComplete(int32_t r, const char* id, const char* path) override {
    add("onSaveThumbImagesComplete(" + num(r) + "," + id + "," + path + ")");
  }
  void onSaveThumbImagesProgress(const char* id, uint32_t page, uint32_t total) override {
    add(std::string("onSaveThumbImagesProgress(") + id + "," + num(page) + "," + num(total) + ")");
  }

  // Returns a copy made under the lock, so the caller can iterate it while callbacks keep arriving
  // on other threads.
  std::vector<Call> calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  // The texts, without the window-created calls that tests use to wait for the queue.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const Call& call : calls()) {
      // Only an exact "onWndCreated" text is dropped.
      if (call.text != "onWndCreated") {
        out.push_back(call.text);
      }
    }
    return out;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

  // Runs on the thread that reports the window, after that report is recorded.
  std::function<void()> whenWindowCreated;

 private:
  template <class T>
  static std::string num(T value) {
    return std::to_string(value);
  }
  static std::string flt(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
  }
  // The calling thread's id is taken here, inside the callback.
  void add(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({std::move(text), std::this_thread::get_id()});
  }

  std::mutex mutex_;
  std::vector<Call> calls_;
};

// Each record is the channel id and the log joined by one space, such as "wb-1 " followed by the
// log; every send reports 0.
class RecordingStatsSender : public IKelvoStatsSender {
 public:
  int sendEventTracking(const std::string& channelId, const std::string& log) override {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(channelId + " " + log);
    return 0;
  }
  std::vector<std::string> records() {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> records_;
};

// A whiteboard session with the recording host and statistics sender installed.
struct WhiteboardRig {
  // init runs before the stats sender and callback are installed.
  explicit WhiteboardRig(uint32_t width = 1280, uint32_t height = 720) : session("wb-1", width, height) {
    session.init(0, nullptr);
    session.setStatsSender(&stats);
    session.setCallback(&host);
  }
  // Detaching the host first means no callback reaches host while the session is torn down.
  ~WhiteboardRig() { session.setCallback(nullptr); }

  // A window report waits for the host, so every report queued before it has been delivered.
  void flush() { session.onWndCreated(nullptr, nullptr); }

  // Declared before session, so host and stats are built before the session and destroyed after
  // it.
  RecordingWhiteboardHost host;
  RecordingStatsSender stats;
  KelvoSessionWhiteboard session;
};

}  // namespace kelvo::testing
