// A session kind for tests: it hands the page-count, undo-state and window reports to a
// whiteboard callback through the notification delivery, counts the sequence checks, and tears
// down in the session's order. The test may set the state to joined.
#pragma once

#include "session/KelvoNotificationDelivery.h"
#include "session/KelvoSessionBase.h"

#include <zorviwhiteboard/IKelvoCallbacks.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace kelvo::testing {

class DeliveringSession final : public KelvoSessionBase {
 public:
  explicit DeliveringSession(const char* id, std::shared_ptr<orvane::OrvaneCacheMgr> cache = nullptr)
      : KelvoSessionBase(id), delivery_(notifyLoop(), closingFlag()) {
    engineConfig_.id = id;
    init(0, std::move(cache));
  }
  ~DeliveringSession() override { shutdown(); }

  void setCallback(IKelvoWhiteboardCallback* callback) { delivery_.setCallback(callback); }
  void markJoined() { setSessionState(2); }
  // Statistics ticks of a millisecond for the timer tests.
  void allowFastStatsTicks() { setShortestStatsTimerPeriod(1); }
  // Runs on the sequence thread at each sequence check while joined.
  void onSequenceCheck(std::function<void()> check) {
    std::lock_guard<std::mutex> lock(checkMutex_);
    check_ = std::move(check);
  }
  // Called during teardown, before the session is marked closing.
  void onCloseWindow(std::function<void()> close) { close_ = std::move(close); }

  void onPageNumUpdated(uint32_t current, uint32_t total) override {
    delivery_.deliver([current, total](IKelvoWhiteboardCallback& host) { host.onPageNumUpdated(current, total); });
  }
  void onUndoStatusChanged(bool canUndo) override {
    delivery_.deliver([canUndo](IKelvoWhiteboardCallback& host) { host.onUndoStatusChanged(canUndo); });
  }
  // Every message the engine sends reaches the host as a draw event.
  void onSendData(const std::string&, OrvaneMsgSendType, bool) override {
    delivery_.deliver([](IKelvoWhiteboardCallback& host) { host.onDrawEvent(1); });
  }
  void onWndCreated(void* window, void* handle) override {
    delivery_.deliverWaiting([window, handle](IKelvoWhiteboardCallback& host) { host.onWndCreated(window, handle); });
  }
  void onWndDestroyed(void* window, void* handle) override {
    delivery_.deliverWaiting(
        [window, handle](IKelvoWhiteboardCallback& host) { host.onWndDestroyed(window, handle); });
  }

 protected:
  void closeOpenWindow() override {
    if (close_) {
      close_();
    }
  }
  bool inWaitingDelivery() const override { return delivery_.inWaitingDelivery(); }
  void checkSequenceState() override {
    std::function<void()> check;
    {
      std::lock_guard<std::mutex> lock(checkMutex_);
      check = check_;
    }
    if (check) {
      check();
    }
  }

 private:
  KelvoNotificationDelivery<IKelvoWhiteboardCallback> delivery_;
  std::mutex checkMutex_;
  std::function<void()> check_;
  std::function<void()> close_;
};

}  // namespace kelvo::testing
