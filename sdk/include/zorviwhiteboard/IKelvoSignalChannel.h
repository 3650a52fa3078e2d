// The host's signalling channel and the sink through which it hands results and pushes back.
//
// The host implements IKelvoSignalChannel; the library implements IKelvoSignalChannelSink and
// registers it with setSink. Contract between them:
// - Each participant on a channel needs its own SDK engine (and so its own sink).
// - A result carries its request's tag text back unchanged. The channel is set before any
//   whiteboard or annotation sends.
// - The tag text belongs to the library. In the classic form its "api" member is empty (statistics
//   uploads excepted), so a host must not route on it there.
// - Results and pushes arrive on the channel's own threads. A delivery may block until the
//   receiving session has applied it, so a result or push must never be delivered from inside a
//   request call made on another SDK engine's thread (the two engines would wait for each other),
//   and the host should hold no lock of its own across a sink call. A result delivered inline,
//   inside the library's own request call, is tolerated.
// - setSink(nullptr) withdraws the sink: after it returns the channel starts no further call on the
//   old sink. destroyKelvoEngine withdraws the sink before it releases anything, and
//   setSignalChannel withdraws it from a channel it replaces, each only while that channel still
//   holds the engine's own sink (a channel handed to a new engine keeps the new engine's sink).
//   destroyKelvoEngine waits for deliveries still running on other threads (not for one running on
//   the destroying thread itself). A delivery that starts after the withdrawal returns at once.
// - When setSignalChannel(new) (or null) returns, no request of the library is inside the channel
//   it replaced and none will enter it: the host may free that channel. It never waits for a
//   request on its own thread (a channel may replace itself from inside a request). The same holds
//   for destroyKelvoEngine, also when it is called from a callback.
// - A result is applied only when its tag names a request still waiting for it; a late, repeated,
//   replayed or made-up result is dropped and the host is not told of it. The tag's "serial" is
//   unique in the process, so a result for a destroyed engine's request is never taken for a new
//   engine's, also when the new engine's whiteboard has the same id and the channel was handed
//   to it.
// - The server ends a session (a participant removed, a meeting ended, the channel shut) through
//   onLeaveResult with success true, although no leave was sent. Its tag is that of the session's
//   join, or of any other request the session sent since that join, or that tag without its
//   "serial" member (a host that writes the tag itself leaves "serial" out, or sets it to 0); its
//   "channel" must be the session's channel. The session is then idle, as after its own leave, and
//   the host hears onLeaveResult(0). It is dropped when the session is not joined or joining, when
//   its channel is another, when the host has left or joined again since the request its serial
//   names, and when the serial is not one the session sent (a number beyond its last one, or not an
//   unsigned integer). A stop result always needs the session's own stop request.
// - Every pointer passed in either direction is valid only during the call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "KLString.h"
#include "KelvoTypes.h"

namespace kelvo {

// Request records: every text points into storage of the library that lives for the call.
struct SignalRequestBaseParam {
  const char* channel;
  const char* pid;
};

struct SignalJoinReq {
  const char* tag;
  const char* channel;
  const char* customizationParticipantId;
  const char* types;  // JSON array text
};

struct SignalBasicReq {
  const char* tag;
  const char* channel;
  const char* pid;
};

struct SignalClearReq {
  const char* tag;
  const char* channel;
  const char* clearType;  // "all", "others", "self", "specific"
  const char* messageType;
  const char* messages;   // JSON array text
  const char* clearSubType;
  const char* id;
};

struct SignalSyncReq {
  const char* tag;
  const char* channel;
  const char* pid;
  const char* message;
  bool finalState;
};

struct SignalSubscribeReq {
  const char* tag;
  const char* channel;
  const char* pid;
  const char* types;  // JSON array text
};

struct SignalEventTrackingReq {
  const char* tag;
  const char* channel;
  const char* log;
};

struct SignalCmdReq {
  const char* tag;
  const char* channel;
  const char* pid;
  const char* to;  // null for a broadcast
  const char* cmd;
  const char* data;
  int32_t reserved;  // always 0
};

// Implemented by the library; the channel calls it on its own threads.
class IKelvoSignalChannelSink {
 public:
  virtual ~IKelvoSignalChannelSink() {}
  virtual void onJoinResult(bool success, const char* tag, const char* resp) = 0;
  virtual void onLeaveResult(bool success, const char* tag, const char* resp) = 0;
  virtual void onClearResult(bool success, const char* tag, const char* resp) = 0;
  virtual void onSyncResult(bool success, const char* tag, const char* resp) = 0;
  virtual void onSubscribeResult(bool success, const char* tag, const char* resp) = 0;
  virtual void onUnSubscribeResult(bool success, const char* tag, const char* resp) = 0;
  virtual void onRefreshSubscriptionResult(bool success, const char* tag, const char* resp) = 0;
  virtual void onRequestResult(bool success, const char* tag, const char* resp) = 0;
  virtual void onMessagePushRecv(const char* data) = 0;
  virtual void onStopResult(bool success, const char* tag, const char* resp) = 0;
  virtual void onUserInfoUpdate(const char* tag, const KelvoUserInfo* items, size_t count) = 0;
  virtual void onStatusSync(const char* tag) = 0;
  virtual void onDataRecv(const char* tag, const char* data, size_t len) = 0;
  virtual void onCmdRecv(const char* tag, const char* from, const char* cmd, size_t cmdLen, const char* data,
                         size_t dataLen) = 0;
  virtual void onSendCmdResult(const char* tag, const char* data, size_t len, uint32_t reqId, int result) = 0;
};

// Implemented by the host. Request calls return the channel's int result; the library does not
// delete the channel.
class IKelvoSignalChannel {
 public:
  virtual ~IKelvoSignalChannel() {}
  // Registers the library's sink; null withdraws it (see the contract above).
  virtual void setSink(IKelvoSignalChannelSink* sink) = 0;
  virtual int join(const SignalJoinReq* req) = 0;
  virtual int leave(const SignalBasicReq* req) = 0;
  virtual int clear(const SignalClearReq* req) = 0;
  virtual int sync(const SignalSyncReq* req) = 0;
  virtual int subscribe(const SignalSubscribeReq* req) = 0;
  virtual int unsubscribe(const SignalSubscribeReq* req) = 0;
  virtual int refreshSubscription(const SignalSubscribeReq* req) = 0;
  virtual int sendEventTracking(const SignalEventTrackingReq* req) = 0;
  // Base objects of the generic request bodies: a JSON object text built with the library's
  // KLString, which the library destroys after use.
  virtual KLString buildJoinRequest(const SignalRequestBaseParam* param) = 0;
  virtual KLString buildSyncRequest(const SignalRequestBaseParam* param) = 0;
  virtual KLString buildLeaveRequest(const SignalRequestBaseParam* param) = 0;
  virtual int request(const char* api, const char* body, const char* tag) = 0;
  virtual int stop(const SignalBasicReq* req) = 0;
  virtual int sendCmdData(const SignalCmdReq* req) = 0;
  virtual int broadcastCmdData(const SignalCmdReq* req) = 0;
};

}  // namespace kelvo
