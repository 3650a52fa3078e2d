// A sink standing in for an SDK engine: it records every call with its arguments and thread, and
// can run a hook inside each delivery (to call back into the server from there).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <zorviwhiteboard/IKelvoSignalChannel.h>

namespace kelvo::fakeserver::testing {

struct SinkCallRecord {
  std::string slot;  // the operation's name, e.g. "onJoinResult"
  bool success = true;
  std::string tag;   // "<null>" for a null pointer
  std::string text;  // resp, push data or data; "<null>" for a null pointer
  size_t length = 0;
  std::string from;
  std::string cmd;
  size_t cmdLength = 0;
  uint32_t reqId = 0;
  int result = 0;
  std::vector<std::string> userIds;
  std::thread::id thread;
};

class RecordingSink final : public IKelvoSignalChannelSink {
 public:
  std::vector<SinkCallRecord> calls() const;
  std::vector<SinkCallRecord> callsTo(const std::string& slot) const;
  // The texts of every onMessagePushRecv, in order.
  std::vector<std::string> pushes() const;
  void clear();
  // Runs inside every delivery after it has been recorded, with no lock of the sink held.
  void setHook(std::function<void(const SinkCallRecord&)> hook);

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
  void result(const char* slot, bool success, const char* tag, const char* resp);
  void record(SinkCallRecord call);

  mutable std::mutex mutex_;
  std::vector<SinkCallRecord> calls_;
  std::function<void(const SinkCallRecord&)> hook_;
};

}  // namespace kelvo::fakeserver::testing
