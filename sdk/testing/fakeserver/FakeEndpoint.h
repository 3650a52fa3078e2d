// The channel one SDK engine is given: every call goes to the fake server, tagged with this
// endpoint and its user (the operator of the clears it sends).
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include "Delivery.h"
#include "MessageIdentity.h"

namespace kelvo::fakeserver {

class FakeSignalServer;

class FakeEndpoint final : public IKelvoSignalChannel {
 public:
  FakeEndpoint(FakeSignalServer& server, EndpointId id, UserRef user);

  EndpointId id() const { return id_; }
  const UserRef& user() const { return user_; }

  void setSink(IKelvoSignalChannelSink* sink) override;
  int join(const SignalJoinReq* req) override;
  int leave(const SignalBasicReq* req) override;
  int clear(const SignalClearReq* req) override;
  int sync(const SignalSyncReq* req) override;
  int subscribe(const SignalSubscribeReq* req) override;
  int unsubscribe(const SignalSubscribeReq* req) override;
  int refreshSubscription(const SignalSubscribeReq* req) override;
  int sendEventTracking(const SignalEventTrackingReq* req) override;
  KLString buildJoinRequest(const SignalRequestBaseParam* param) override;
  KLString buildSyncRequest(const SignalRequestBaseParam* param) override;
  KLString buildLeaveRequest(const SignalRequestBaseParam* param) override;
  int request(const char* api, const char* body, const char* tag) override;
  int stop(const SignalBasicReq* req) override;
  int sendCmdData(const SignalCmdReq* req) override;
  int broadcastCmdData(const SignalCmdReq* req) override;

 private:
  FakeSignalServer& server_;
  const EndpointId id_;
  const UserRef user_;
};

}  // namespace kelvo::fakeserver
