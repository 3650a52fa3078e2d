// A host channel in front of a fake-server endpoint: passes every call on unchanged, lets a test
// wait for the next refresh request the SDK engine sends through it, and keeps the sink the engine
// registered so that a test can hand it texts the way a host's channel would.
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <optional>

namespace kelvo::testing {

class RefreshWatchChannel : public IKelvoSignalChannel {
 public:
  explicit RefreshWatchChannel(IKelvoSignalChannel* inner) : inner_(inner) {}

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
    inner_->setSink(sink);
  }
  int join(const SignalJoinReq* req) override { return inner_->join(req); }
  int leave(const SignalBasicReq* req) override { return inner_->leave(req); }
  int clear(const SignalClearReq* req) override { return inner_->clear(req); }
  int sync(const SignalSyncReq* req) override { return inner_->sync(req); }
  int subscribe(const SignalSubscribeReq* req) override { return inner_->subscribe(req); }
  int unsubscribe(const SignalSubscribeReq* req) override { return inner_->unsubscribe(req); }
  int refreshSubscription(const SignalSubscribeReq* req) override {
    const int result = inner_->refreshSubscription(req);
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
  int sendEventTracking(const SignalEventTrackingReq* req) override { return inner_->sendEventTracking(req); }
  KLString buildJoinRequest(const SignalRequestBaseParam* p) override { return inner_->buildJoinRequest(p); }
  KLString buildSyncRequest(const SignalRequestBaseParam* p) override { return inner_->buildSyncRequest(p); }
  KLString buildLeaveRequest(const SignalRequestBaseParam* p) override { return inner_->buildLeaveRequest(p); }
  int request(const char* api, const char* body, const char* tag) override { return inner_->request(api, body, tag); }
  int stop(const SignalBasicReq* req) override { return inner_->stop(req); }
  int sendCmdData(const SignalCmdReq* req) override { return inner_->sendCmdData(req); }
  int broadcastCmdData(const SignalCmdReq* req) override { return inner_->broadcastCmdData(req); }

 private:
  IKelvoSignalChannel* const inner_;
  std::atomic<IKelvoSignalChannelSink*> sink_{nullptr};
  std::mutex mutex_;
  std::optional<std::promise<void>> waiting_;
  std::function<void()> then_;
};

}  // namespace kelvo::testing
