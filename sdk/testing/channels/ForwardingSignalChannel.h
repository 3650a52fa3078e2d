// A host channel in front of another channel (a fake-server endpoint): passes every call on
// unchanged. Test and benchmark channels derive from it and override only the calls they watch.
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

namespace kelvo::testing {

// Every override passes its arguments and return value straight to inner_ and does nothing before
// or after, so a derived channel changes behaviour only in the calls it overrides.
class ForwardingSignalChannel : public IKelvoSignalChannel {
 public:
  // inner is stored but neither owned nor checked: it must be non-null and must outlive this
  // channel.
  explicit ForwardingSignalChannel(IKelvoSignalChannel* inner) : inner_(inner) {}

  // The sink is registered on the inner channel, so its callbacks go straight from the endpoint to
  // the sink and never pass through this object; SinkWrappingChannel overrides this to put a
  // watcher in between.
  void setSink(IKelvoSignalChannelSink* sink) override { inner_->setSink(sink); }
  int join(const SignalJoinReq* req) override { return inner_->join(req); }
  int leave(const SignalBasicReq* req) override { return inner_->leave(req); }
  int clear(const SignalClearReq* req) override { return inner_->clear(req); }
  int sync(const SignalSyncReq* req) override { return inner_->sync(req); }
  int subscribe(const SignalSubscribeReq* req) override { return inner_->subscribe(req); }
  int unsubscribe(const SignalSubscribeReq* req) override { return inner_->unsubscribe(req); }
  int refreshSubscription(const SignalSubscribeReq* req) override { return inner_->refreshSubscription(req); }
  int sendEventTracking(const SignalEventTrackingReq* req) override { return inner_->sendEventTracking(req); }
  KLString buildJoinRequest(const SignalRequestBaseParam* p) override { return inner_->buildJoinRequest(p); }
  KLString buildSyncRequest(const SignalRequestBaseParam* p) override { return inner_->buildSyncRequest(p); }
  KLString buildLeaveRequest(const SignalRequestBaseParam* p) override { return inner_->buildLeaveRequest(p); }
  int request(const char* api, const char* body, const char* tag) override { return inner_->request(api, body, tag); }
  int stop(const SignalBasicReq* req) override { return inner_->stop(req); }
  int sendCmdData(const SignalCmdReq* req) override { return inner_->sendCmdData(req); }
  int broadcastCmdData(const SignalCmdReq* req) override { return inner_->broadcastCmdData(req); }

 protected:
  // Gives derived overrides access to the inner channel, for example to forward a call after
  // watching it.
  IKelvoSignalChannel& inner() const { return *inner_; }

 private:
  // The pointer is const, so the inner channel stays fixed for the object's lifetime.
  IKelvoSignalChannel* const inner_;
};

}  // namespace kelvo::testing
