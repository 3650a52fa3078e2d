// The signalling adaptor of one SDK engine: it keeps the host's channel (requests go out through
// it) and receives the channel's results and pushes through the engine's KelvoChannelSink.
//
// Not built yet: the requests and the routing of results and pushes to the whiteboard and
// annotation objects. Deliveries reach this object and end here.
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include <mutex>

namespace kelvo {

class KelvoEngineImpl;

class KelvoSignalHandler : public IKelvoSignalChannelSink {
 public:
  // Reads the gray switches "signal_new_api" and "tavrix" once, here.
  explicit KelvoSignalHandler(KelvoEngineImpl* owner);

  // Replaces the channel and returns the earlier one (null when none was set).
  IKelvoSignalChannel* setSignalChannel(IKelvoSignalChannel* channel);
  IKelvoSignalChannel* channel();
  bool useNewApi() const { return useNewApi_; }

  void onJoinResult(bool, const char*, const char*) override {}
  void onLeaveResult(bool, const char*, const char*) override {}
  void onClearResult(bool, const char*, const char*) override {}
  void onSyncResult(bool, const char*, const char*) override {}
  void onSubscribeResult(bool, const char*, const char*) override {}
  void onUnSubscribeResult(bool, const char*, const char*) override {}
  void onRefreshSubscriptionResult(bool, const char*, const char*) override {}
  void onRequestResult(bool, const char*, const char*) override {}
  void onMessagePushRecv(const char*) override {}
  void onStopResult(bool, const char*, const char*) override {}
  void onUserInfoUpdate(const char*, const KelvoUserInfo*, size_t) override {}
  void onStatusSync(const char*) override {}
  void onDataRecv(const char*, const char*, size_t) override {}
  void onCmdRecv(const char*, const char*, const char*, size_t, const char*, size_t) override {}
  void onSendCmdResult(const char*, const char*, size_t, uint32_t, int) override {}

 private:
  KelvoEngineImpl* const owner_;
  const bool useNewApi_;
  const bool isTavrix_;
  std::mutex channelMutex_;
  IKelvoSignalChannel* channel_ = nullptr;
};

}  // namespace kelvo
