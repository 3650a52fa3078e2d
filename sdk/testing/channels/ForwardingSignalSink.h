// A channel sink in front of another sink (the SDK engine's own): passes every call on unchanged.
// Test and benchmark sinks derive from it and override only the calls they watch.
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

namespace kelvo::testing {

// Each callback hands every argument unchanged to inner_, so a subclass that overrides one
// callback and then calls the base keeps the engine's behaviour while observing the call.
class ForwardingSignalSink : public IKelvoSignalChannelSink {
 public:
  // inner is not owned. SinkWrappingChannel makes one of these from the engine's sink on each
  // non-null setSink and destroys it only after withdrawing it from the endpoint.
  explicit ForwardingSignalSink(IKelvoSignalChannelSink* inner) : inner_(inner) {}

  // ok, tag and resp pass through as given; a null tag or resp reaches the inner sink as null.
  void onJoinResult(bool ok, const char* tag, const char* resp) override { inner_->onJoinResult(ok, tag, resp); }
  void onLeaveResult(bool ok, const char* tag, const char* resp) override { inner_->onLeaveResult(ok, tag, resp); }
  void onClearResult(bool ok, const char* tag, const char* resp) override { inner_->onClearResult(ok, tag, resp); }
  void onSyncResult(bool ok, const char* tag, const char* resp) override { inner_->onSyncResult(ok, tag, resp); }
  void onSubscribeResult(bool ok, const char* tag, const char* resp) override {
    inner_->onSubscribeResult(ok, tag, resp);
  }
  void onUnSubscribeResult(bool ok, const char* tag, const char* resp) override {
    inner_->onUnSubscribeResult(ok, tag, resp);
  }
  void onRefreshSubscriptionResult(bool ok, const char* tag, const char* resp) override {
    inner_->onRefreshSubscriptionResult(ok, tag, resp);
  }
  void onRequestResult(bool ok, const char* tag, const char* resp) override { inner_->onRequestResult(ok, tag, resp); }
  // A push carries only its text: there is no success flag or tag to forward.
  void onMessagePushRecv(const char* data) override { inner_->onMessagePushRecv(data); }
  void onStopResult(bool ok, const char* tag, const char* resp) override { inner_->onStopResult(ok, tag, resp); }
  // items and count are forwarded as a pair; the array itself is not copied.
  void onUserInfoUpdate(const char* tag, const KelvoUserInfo* items, size_t count) override {
    inner_->onUserInfoUpdate(tag, items, count);
  }
  void onStatusSync(const char* tag) override { inner_->onStatusSync(tag); }
  // len is forwarded as given rather than recomputed from data, so a length that differs from the
  // text's size reaches the inner sink unchanged.
  void onDataRecv(const char* tag, const char* data, size_t len) override { inner_->onDataRecv(tag, data, len); }
  void onCmdRecv(const char* tag, const char* from, const char* cmd, size_t cmdLen, const char* data,
                 size_t dataLen) override {
    // Both lengths travel with their texts exactly as the caller passed them.
    inner_->onCmdRecv(tag, from, cmd, cmdLen, data, dataLen);
  }
  void onSendCmdResult(const char* tag, const char* data, size_t len, uint32_t reqId, int result) override {
    inner_->onSendCmdResult(tag, data, len, reqId, result);
  }

 private:
  // The pointer is const: the wrapped sink is fixed for this object's lifetime.
  IKelvoSignalChannelSink* const inner_;
};

}  // namespace kelvo::testing
