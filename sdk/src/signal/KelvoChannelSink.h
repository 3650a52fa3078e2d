// The sink an SDK engine registers at the host's channel. Every entry passes the gate before it
// hands the delivery to its target (the engine's signal handler), so the engine can withdraw it:
// close() waits for deliveries in progress and turns later ones away without touching the target.
//
// A host thread may have read the sink pointer just before the channel dropped it and call in a
// moment later, after the engine is gone. A closed sink is therefore retired, not freed: it stays
// valid (and closed) until the process ends. That costs one small object per destroyed engine.
#pragma once

#include "signal/KelvoSinkGate.h"

#include <zorviwhiteboard/IKelvoSignalChannel.h>

namespace kelvo {

class KelvoChannelSink final : public IKelvoSignalChannelSink {
 public:
  // The target must stay alive until close() has returned.
  static KelvoChannelSink* make(IKelvoSignalChannelSink* target);
  // Closes the sink and keeps it for the rest of the process.
  static void closeAndRetire(KelvoChannelSink* sink);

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

  bool isOpen() { return gate_.isOpen(); }

 private:
  explicit KelvoChannelSink(IKelvoSignalChannelSink* target) : target_(target) {}

  // Runs the delivery on the target when the gate admits it.
  template <class Delivery>
  void deliver(Delivery&& delivery);

  IKelvoSignalChannelSink* const target_;
  KelvoSinkGate gate_;
};

}  // namespace kelvo
