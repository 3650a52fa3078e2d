// How a session calls its host's callback object. A call from any thread but the notification
// thread is moved onto the notification loop (its arguments copied into the task) and the caller
// goes on at once; window creation and destruction make the caller wait until the host returned.
// On the notification thread the host is called under the callback mutex; without a callback the
// call is dropped, never kept for a later one. Once the session is closing every call is dropped,
// also the ones still queued, so none runs on the destroying thread or after teardown.
//
// The callback mutex is recursive: a callback may set the callback again (the new one is used
// from the next delivery). setCallback from another thread waits for a running callback, so the
// host may free the old callback object once setCallback has returned.
#pragma once

#include "session/KelvoLoopThread.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace kelvo {

template <class Callback>
class KelvoNotificationDelivery {
 public:
  using Call = std::function<void(Callback&)>;

  KelvoNotificationDelivery(KelvoLoopThread& loop, const std::atomic<bool>& closing)
      : loop_(loop), closing_(closing) {}

  void setCallback(Callback* callback) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    callback_ = callback;
  }

  // Hands the call to the notification loop; the caller goes on at once.
  void deliver(Call call) {
    if (closing_) {
      return;
    }
    if (!loop_.handsOver()) {
      deliverHere(call);
      return;
    }
    loop_.runPosted([this, call = std::move(call)] {
      deliverHere(call);
      return 0;
    });
  }

  // Hands the call over and waits until the host has returned from it.
  void deliverWaiting(const Call& call) {
    if (closing_) {
      return;
    }
    loop_.runWaiting([this, &call] {
      waitingDeliveries_.fetch_add(1);
      deliverHere(call);
      waitingDeliveries_.fetch_sub(1);
      return 0;
    });
  }

  // True on the notification thread while it is inside a delivery whose producer waits for it.
  bool inWaitingDelivery() const { return loop_.inThread() && waitingDeliveries_.load() > 0; }

 private:
  void deliverHere(const Call& call) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (callback_ == nullptr || closing_) {
      return;
    }
    call(*callback_);
  }

  KelvoLoopThread& loop_;
  const std::atomic<bool>& closing_;
  std::recursive_mutex mutex_;
  Callback* callback_ = nullptr;
  std::atomic<int> waitingDeliveries_{0};
};

}  // namespace kelvo
