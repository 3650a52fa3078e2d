// How a session calls its host's callback object. A call from any thread but the notification
// thread is moved onto the notification loop (its arguments copied into the task) and the caller
// goes on at once; window creation and destruction make the caller wait until the host returned.
// On the notification thread the host is called under the callback mutex; without a callback the
// call is dropped, never kept for a later one. Once the session is closing every call is dropped,
// also the ones still queued, so none runs on the destroying thread or after teardown; and once the
// session releases the waiting callers (releaseWaiting, when it starts closing) a caller waiting
// for a window call the host has not begun goes on at once: the engine's work thread that made it
// must not wait for a host callback running ahead of it (one that destroyed the engine and blocks,
// say), since the teardown joins that thread. A window call the host is already in is waited for.
//
// The callback mutex is recursive: a callback may set the callback again (the new one is used
// from the next delivery). setCallback from another thread waits for a running callback, so the
// host may free the old callback object once setCallback has returned.
#pragma once

#include "session/KelvoLoopThread.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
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

  // Hands the call over and waits until the host has returned from it, or until releaseWaiting
  // when the host has not begun it by then (it is dropped).
  void deliverWaiting(const Call& call) {
    if (closing_) {
      return;
    }
    if (!loop_.handsOver()) {
      deliverCounted(call);
      return;
    }
    auto turn = std::make_shared<Turn>();
    const bool queued = loop_.post([this, call, end = std::make_shared<TurnEnd>(waits_, turn)] {
      {
        std::lock_guard<std::mutex> lock(end->waits->mutex);
        if (end->waits->released) {
          return;  // its producer has gone on
        }
        end->turn->started = true;
      }
      deliverCounted(call);
    });
    if (!queued) {
      return;  // the loop has stopped: nobody takes it
    }
    std::unique_lock<std::mutex> lock(waits_->mutex);
    ++waits_->producers;
    waits_->changed.notify_all();
    waits_->changed.wait(lock, [&] { return turn->done || (waits_->released && !turn->started); });
    --waits_->producers;
  }

  // From here on a caller of deliverWaiting whose call the host has not begun goes on at once
  // (the session is closing, so the call is dropped anyway).
  void releaseWaiting() {
    {
      std::lock_guard<std::mutex> lock(waits_->mutex);
      waits_->released = true;
    }
    waits_->changed.notify_all();
  }

  // Returns once count callers of deliverWaiting are waiting (tests).
  void waitForWaitingProducers(size_t count) {
    std::unique_lock<std::mutex> lock(waits_->mutex);
    waits_->changed.wait(lock, [&] { return waits_->producers >= count; });
  }

  // True on the notification thread while it is inside a delivery whose producer waits for it.
  bool inWaitingDelivery() const { return loop_.inThread() && waitingDeliveries_.load() > 0; }

 private:
  // The callers waiting for their window calls, shared with the queued calls.
  struct Waits {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    size_t producers = 0;
  };
  struct Turn {
    bool started = false;
    bool done = false;
  };
  // Owned by a queued window call: its turn is over once the call has run, or was dropped unrun,
  // so its caller never waits for a call that will not run.
  struct TurnEnd {
    TurnEnd(std::shared_ptr<Waits> waits, std::shared_ptr<Turn> turn)
        : waits(std::move(waits)), turn(std::move(turn)) {}
    ~TurnEnd() {
      {
        std::lock_guard<std::mutex> lock(waits->mutex);
        turn->done = true;
      }
      waits->changed.notify_all();
    }
    TurnEnd(const TurnEnd&) = delete;
    TurnEnd& operator=(const TurnEnd&) = delete;
    std::shared_ptr<Waits> waits;
    std::shared_ptr<Turn> turn;
  };

  void deliverCounted(const Call& call) {
    waitingDeliveries_.fetch_add(1);
    deliverHere(call);
    waitingDeliveries_.fetch_sub(1);
  }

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
  std::shared_ptr<Waits> waits_ = std::make_shared<Waits>();
};

}  // namespace kelvo
