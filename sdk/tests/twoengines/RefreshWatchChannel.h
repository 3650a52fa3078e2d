// A host channel in front of a fake-server endpoint: passes every call on unchanged, lets a test
// wait for the next refresh request the SDK engine sends through it, and keeps the sink the engine
// registered so that a test can hand it texts the way a host's channel would.
#pragma once

#include "ForwardingSignalChannel.h"

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <optional>

namespace kelvo::testing {

class RefreshWatchChannel : public ForwardingSignalChannel {
 public:
  explicit RefreshWatchChannel(IKelvoSignalChannel* inner) : ForwardingSignalChannel(inner) {}

  // Ready once a refresh request has gone through after this call. `then` runs first, on the
  // thread that sent the refresh, right after the request went through (no lock held).
  std::future<void> nextRefresh(std::function<void()> then = {}) {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.emplace();
    then_ = std::move(then);
    return waiting_->get_future();
  }

  // The sink the SDK engine registered last (null after it withdrew it).
  IKelvoSignalChannelSink* sink() const { return sink_.load(); }

  void setSink(IKelvoSignalChannelSink* sink) override {
    sink_.store(sink);
    inner().setSink(sink);
  }
  int refreshSubscription(const SignalSubscribeReq* req) override {
    const int result = inner().refreshSubscription(req);
    std::optional<std::promise<void>> waiting;
    std::function<void()> then;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      waiting.swap(waiting_);
      then.swap(then_);
    }
    if (then) {
      then();
    }
    if (waiting) {
      waiting->set_value();
    }
    return result;
  }

 private:
  std::atomic<IKelvoSignalChannelSink*> sink_{nullptr};
  std::mutex mutex_;
  std::optional<std::promise<void>> waiting_;
  std::function<void()> then_;
};

}  // namespace kelvo::testing
