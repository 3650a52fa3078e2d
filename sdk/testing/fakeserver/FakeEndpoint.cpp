/*
 * Passes each channel call to the owning server, together with this endpoint so the server knows
 * the sender and its user. Typed calls are turned into a ServerRequest by requestOf. The generic
 * request() call also records its raw path, tag and body, and its request comes from
 * parseGenericRequest. The three build*Request methods never reach the server: they only return
 * base request text.
 */
#include "FakeEndpoint.h"

#include "ClassicRequests.h"
#include "FakeSignalServer.h"
#include "GenericRequest.h"
#include "ServerTexts.h"

namespace kelvo::fakeserver {

namespace {

// A null param still gives text, built with both channel and pid null; otherwise the param's
// channel and pid are passed as they are.
KLString baseRequest(const SignalRequestBaseParam* param) {
  const std::string text =
      param ? baseRequestText(param->channel, param->pid) : baseRequestText(nullptr, nullptr);
  return KLString(text.c_str());
}

}  // namespace

FakeEndpoint::FakeEndpoint(FakeSignalServer& server, EndpointId id, UserRef user)
    : server_(server), id_(id), user_(std::move(user)) {}

void FakeEndpoint::setSink(IKelvoSignalChannelSink* sink) { server_.setSink(id_, sink); }

int FakeEndpoint::join(const SignalJoinReq* req) { return server_.handle(*this, RequestKind::Join, requestOf(req)); }

// Leave and stop share SignalBasicReq, so requestOf must be told the kind. Join, clear, sync and
// event tracking each have a request type of their own and need no kind.
int FakeEndpoint::leave(const SignalBasicReq* req) {
  return server_.handle(*this, RequestKind::Leave, requestOf(RequestKind::Leave, req));
}

int FakeEndpoint::clear(const SignalClearReq* req) { return server_.handle(*this, RequestKind::Clear, requestOf(req)); }

int FakeEndpoint::sync(const SignalSyncReq* req) { return server_.handle(*this, RequestKind::Sync, requestOf(req)); }

// Subscribe, unsubscribe and refresh share SignalSubscribeReq and are told apart only by the kind
// passed here.
int FakeEndpoint::subscribe(const SignalSubscribeReq* req) {
  return server_.handle(*this, RequestKind::Subscribe, requestOf(RequestKind::Subscribe, req));
}

int FakeEndpoint::unsubscribe(const SignalSubscribeReq* req) {
  return server_.handle(*this, RequestKind::Unsubscribe, requestOf(RequestKind::Unsubscribe, req));
}

int FakeEndpoint::refreshSubscription(const SignalSubscribeReq* req) {
  return server_.handle(*this, RequestKind::Refresh, requestOf(RequestKind::Refresh, req));
}

int FakeEndpoint::sendEventTracking(const SignalEventTrackingReq* req) {
  return server_.handle(*this, RequestKind::EventTracking, requestOf(req));
}

// Join, sync and leave build the same base text, so the result depends only on param and not on
// which builder was called.
KLString FakeEndpoint::buildJoinRequest(const SignalRequestBaseParam* param) { return baseRequest(param); }

KLString FakeEndpoint::buildSyncRequest(const SignalRequestBaseParam* param) { return baseRequest(param); }

KLString FakeEndpoint::buildLeaveRequest(const SignalRequestBaseParam* param) { return baseRequest(param); }

int FakeEndpoint::request(const char* api, const char* body, const char* tag) {
  RecordedRequest raw;
  raw.kind = requestKindOfPath(api ? api : "");
  raw.generic = true;
  raw.path = api ? api : "";
  raw.tag = tag ? tag : "";
  raw.body = body ? body : "";
  return server_.handle(*this, std::move(raw), parseGenericRequest(api, body, tag));
}

int FakeEndpoint::stop(const SignalBasicReq* req) {
  return server_.handle(*this, RequestKind::Stop, requestOf(RequestKind::Stop, req));
}

// Send and broadcast share SignalCmdReq, so the kind passed here is all that tells them apart.
int FakeEndpoint::sendCmdData(const SignalCmdReq* req) {
  return server_.handle(*this, RequestKind::SendCmd, requestOf(RequestKind::SendCmd, req));
}

int FakeEndpoint::broadcastCmdData(const SignalCmdReq* req) {
  return server_.handle(*this, RequestKind::BroadcastCmd, requestOf(RequestKind::BroadcastCmd, req));
}

}  // namespace kelvo::fakeserver
