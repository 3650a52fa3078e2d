// The signalling adaptor of one SDK engine: the only caller of the host's channel and the target
// of the engine's sink (KelvoChannelSink) at that channel.
//
// Requests: a session hands in the request's own SignalTag (built from its fields, by value) and
// the request's data; the handler writes the tag text, builds the request in the form chosen once
// by the gray switch "signal_new_api" (classic per-kind calls, or the generic request(path, body,
// tag)) and returns the channel's result unchanged. Without a channel every request gives -1.
// Request lines carry kind, channel, ids, types and lengths, never message texts, clear lists,
// user ids or command contents.
//
// Results and pushes: the sink entries parse the tag back (or, for a push, find the object by its
// channel) and hand the content to the object's entries (KelvoSignalResults, KelvoSignalDeliveries).
// No entry lets an exception out into the host's thread.
//
// The handler keeps no state per request. The channel sits in a KelvoChannelUse: a request holds it
// until its channel call returned, and setSignalChannel returns only once no request on another
// thread is inside, or will enter, the channel it replaced. No lock is held while the channel is
// called.
#pragma once

#include "signal/IKelvoSignalObjects.h"
#include "signal/KelvoChannelUse.h"
#include "signal/KelvoSignalDeliveries.h"
#include "signal/KelvoSignalResults.h"
#include "signal/SignalAnswer.h"
#include "signal/SignalTag.h"

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include <memory>
#include <mutex>
#include <string>

namespace kelvo {

class KelvoEngineImpl;

// Request paths of the generic form (the tag's "api").
inline constexpr const char* kSignalJoinPath = "/r/Adaptor/ZorviParticipantAdminI/join";
inline constexpr const char* kSignalLeavePath = "/r/Adaptor/ZorviParticipantAdminI/leave";
inline constexpr const char* kSignalClearPath = "/r/Adaptor/ZorviMessageAdminI/clear";
inline constexpr const char* kSignalSyncPath = "/r/Adaptor/ZorviMessageAdminI/sync";
inline constexpr const char* kSignalSubscribePath = "/r/Adaptor/ZorviMessageAdminI/subscribe";
inline constexpr const char* kSignalUnsubscribePath = "/r/Adaptor/ZorviMessageAdminI/unsubscribe";
inline constexpr const char* kSignalRefreshPath = "/r/Adaptor/ZorviMessageAdminI/refreshSubscription";
inline constexpr const char* kSignalEventTrackingApi = "eventtracking";

class KelvoSignalHandler final : public IKelvoSignalChannelSink {
 public:
  // Reads the gray switches "signal_new_api" and "tavrix" once, here; routes to owner's objects.
  explicit KelvoSignalHandler(KelvoEngineImpl* owner);
  KelvoSignalHandler(std::shared_ptr<IKelvoSignalObjects> objects, bool useNewApi, bool isTavrix);
  ~KelvoSignalHandler() override;
  KelvoSignalHandler(const KelvoSignalHandler&) = delete;
  KelvoSignalHandler& operator=(const KelvoSignalHandler&) = delete;

  // Replaces the channel and returns the earlier one (null when none was set) once no request on
  // another thread uses it any more.
  IKelvoSignalChannel* setSignalChannel(IKelvoSignalChannel* channel);
  IKelvoSignalChannel* channel();
  bool useNewApi() const { return useNewApi_; }

  // Requests. types and messages are JSON array texts; message is one whiteboard message text.
  int join(SignalTag tag, const std::string& types, const std::string& customizationParticipantId);
  int leave(SignalTag tag, int32_t reason);
  int clear(SignalTag tag, int32_t clearType, int32_t clearSubType, const std::string& messageType,
            const std::string& id, const std::string& messages);
  int sync(SignalTag tag, const std::string& message, bool finalState);
  int subscribe(SignalTag tag, const std::string& types);
  int unsubscribe(SignalTag tag, const std::string& types);
  int refreshSubscription(SignalTag tag, const std::string& types);
  // Statistics go through the channel's event tracking in both forms.
  int sendEventTracking(SignalTag tag, const std::string& log);
  // Classic form only: the generic form gives -10 without calling the channel.
  int stop(SignalTag tag);
  int sendCmdData(SignalTag tag, const std::string& to, const std::string& cmd, const std::string& data);
  int broadcastCmdData(SignalTag tag, const std::string& cmd, const std::string& data);

  // The object of this SDK engine on a channel, annotations first: its tag type with its id in
  // identity, or -1 (pushes of the channel go to that object). -1 too for a handler made without
  // objects.
  int32_t findTypeByChannel(const std::string& channelId, std::string& identity);

  // Sink entries (slots 2 to 16).
  void onJoinResult(bool success, const char* tag, const char* resp) override;
  void onLeaveResult(bool success, const char* tag, const char* resp) override;
  void onClearResult(bool success, const char* tag, const char* resp) override;
  void onSyncResult(bool success, const char* tag, const char* resp) override;
  void onSubscribeResult(bool success, const char* tag, const char* resp) override;
  void onUnSubscribeResult(bool success, const char* tag, const char* resp) override;
  void onRefreshSubscriptionResult(bool success, const char* tag, const char* resp) override;
  void onRequestResult(bool success, const char* tag, const char* resp) override;
  void onMessagePushRecv(const char* data) override;
  void onStopResult(bool success, const char* tag, const char* resp) override;
  void onUserInfoUpdate(const char* tag, const KelvoUserInfo* items, size_t count) override;
  void onStatusSync(const char* tag) override;
  void onDataRecv(const char* tag, const char* data, size_t len) override;
  void onCmdRecv(const char* tag, const char* from, const char* cmd, size_t cmdLen, const char* data,
                 size_t dataLen) override;
  void onSendCmdResult(const char* tag, const char* data, size_t len, uint32_t reqId, int result) override;

 private:
  // The channel for a request, held until the lease goes; empty after the missing-channel line.
  KelvoChannelUse::Lease channelFor(const char* request);
  // kind: subscribe, unsubscribe or refresh.
  int sendSubscription(SignalTag tag, const std::string& types, SignalRequestKind kind);
  // sendCmdData (to set) or broadcastCmdData (to null).
  int sendCommand(SignalTag tag, const char* request, const char* to, const std::string& cmd,
                  const std::string& data);
  const bool useNewApi_;
  const bool isTavrix_;
  KelvoChannelUse channels_;
  const std::shared_ptr<IKelvoSignalObjects> objects_;
  KelvoSignalResults results_;
  KelvoSignalDeliveries deliveries_;
};

}  // namespace kelvo
