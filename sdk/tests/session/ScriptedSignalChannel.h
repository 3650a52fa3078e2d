// A host channel for session tests: records every request the signalling adaptor makes (kind,
// tag text and the request's texts), answers with a scripted result per kind (0 by default), and
// can run a test's step inside a request call, as a channel that answers at once does.
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kelvo::testing {

struct ChannelRequest {
  std::string kind;     // "join", "leave", "stop", "sync", "clear", "subscribe", ...
  std::string tag;
  std::string channel;
  std::string text;     // types (join and subscriptions), message (sync), messages (clear), log
  std::string detail;   // clear: clearType/clearSubType/messageType/id
};

class ScriptedSignalChannel : public IKelvoSignalChannel {
 public:
  using Step = std::function<void()>;

  std::vector<ChannelRequest> requests();
  std::vector<ChannelRequest> requestsOf(const std::string& kind);
  void clear();
  void scriptResult(const std::string& kind, int result);
  // Runs once inside the next request of that kind, before it returns.
  void duringNext(const std::string& kind, Step step);
  // Runs after each request of that kind is recorded (outside the channel's lock).
  void onEach(const std::string& kind, Step step);

  void setSink(IKelvoSignalChannelSink*) override {}
  int join(const SignalJoinReq* req) override;
  int leave(const SignalBasicReq* req) override;
  int clear(const SignalClearReq* req) override;
  int sync(const SignalSyncReq* req) override;
  int subscribe(const SignalSubscribeReq* req) override;
  int unsubscribe(const SignalSubscribeReq* req) override;
  int refreshSubscription(const SignalSubscribeReq* req) override;
  int sendEventTracking(const SignalEventTrackingReq* req) override;
  KLString buildJoinRequest(const SignalRequestBaseParam*) override;
  KLString buildSyncRequest(const SignalRequestBaseParam*) override;
  KLString buildLeaveRequest(const SignalRequestBaseParam*) override;
  int request(const char* api, const char* body, const char* tag) override;
  int stop(const SignalBasicReq* req) override;
  int sendCmdData(const SignalCmdReq* req) override;
  int broadcastCmdData(const SignalCmdReq* req) override;

 private:
  int handle(ChannelRequest request);

  std::mutex mutex_;
  std::vector<ChannelRequest> requests_;
  std::map<std::string, int> results_;
  std::map<std::string, Step> once_;
  std::map<std::string, Step> each_;
};

}  // namespace kelvo::testing
