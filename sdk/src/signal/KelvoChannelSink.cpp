/*
 * Forwards each host channel callback to the engine's handler through a gate, and keeps closed
 * sinks alive for the life of the process. make() builds a sink around its target. Every entry
 * wraps its call in a lambda and hands it to deliver(), which runs it only while a Pass on the
 * gate holds. closeAndRetire() closes the gate, which waits for deliveries in progress, and then
 * moves ownership of the sink into a list that is never emptied.
 */
#include "signal/KelvoChannelSink.h"

#include <memory>
#include <mutex>
#include <vector>

namespace kelvo {

namespace {

// Closed sinks, kept until the process ends (see the header).
std::mutex gRetiredMutex;
std::vector<std::unique_ptr<KelvoChannelSink>>& retiredSinks() {
  // The list is allocated and never deleted, so it and its sinks outlive static destruction, and a
  // late host call at process exit still finds a valid, closed sink.
  static auto* sinks = new std::vector<std::unique_ptr<KelvoChannelSink>>();
  return *sinks;
}

}  // namespace

KelvoChannelSink* KelvoChannelSink::make(IKelvoSignalChannelSink* target) { return new KelvoChannelSink(target); }

void KelvoChannelSink::closeAndRetire(KelvoChannelSink* sink) {
  if (sink == nullptr) {
    return;
  }
  // The gate is closed before gRetiredMutex is taken, so waiting for deliveries in progress never
  // holds up another engine retiring its sink.
  sink->gate_.close();
  std::lock_guard<std::mutex> lock(gRetiredMutex);
  // The list takes ownership here; the sink is never freed.
  retiredSinks().emplace_back(sink);
}

template <class Delivery>
void KelvoChannelSink::deliver(Delivery&& delivery) {
  // The Pass holds for the whole delivery. When it is false the gate is closed, and the target,
  // which may be gone, is not touched.
  KelvoSinkGate::Pass pass(gate_);
  if (pass) {
    delivery(*target_);
  }
}

void KelvoChannelSink::onJoinResult(bool success, const char* tag, const char* resp) {
  // Each lambda captures the arguments by reference and runs before the entry returns, so the
  // host's pointers stay valid for the call.
  deliver([&](IKelvoSignalChannelSink& t) { t.onJoinResult(success, tag, resp); });
}
void KelvoChannelSink::onLeaveResult(bool success, const char* tag, const char* resp) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onLeaveResult(success, tag, resp); });
}
void KelvoChannelSink::onClearResult(bool success, const char* tag, const char* resp) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onClearResult(success, tag, resp); });
}
void KelvoChannelSink::onSyncResult(bool success, const char* tag, const char* resp) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onSyncResult(success, tag, resp); });
}
void KelvoChannelSink::onSubscribeResult(bool success, const char* tag, const char* resp) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onSubscribeResult(success, tag, resp); });
}
void KelvoChannelSink::onUnSubscribeResult(bool success, const char* tag, const char* resp) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onUnSubscribeResult(success, tag, resp); });
}
void KelvoChannelSink::onRefreshSubscriptionResult(bool success, const char* tag, const char* resp) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onRefreshSubscriptionResult(success, tag, resp); });
}
void KelvoChannelSink::onRequestResult(bool success, const char* tag, const char* resp) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onRequestResult(success, tag, resp); });
}
void KelvoChannelSink::onMessagePushRecv(const char* data) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onMessagePushRecv(data); });
}
void KelvoChannelSink::onStopResult(bool success, const char* tag, const char* resp) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onStopResult(success, tag, resp); });
}
void KelvoChannelSink::onUserInfoUpdate(const char* tag, const KelvoUserInfo* items, size_t count) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onUserInfoUpdate(tag, items, count); });
}
void KelvoChannelSink::onStatusSync(const char* tag) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onStatusSync(tag); });
}
void KelvoChannelSink::onDataRecv(const char* tag, const char* data, size_t len) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onDataRecv(tag, data, len); });
}
void KelvoChannelSink::onCmdRecv(const char* tag, const char* from, const char* cmd, size_t cmdLen, const char* data,
                                 size_t dataLen) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onCmdRecv(tag, from, cmd, cmdLen, data, dataLen); });
}
void KelvoChannelSink::onSendCmdResult(const char* tag, const char* data, size_t len, uint32_t reqId, int result) {
  deliver([&](IKelvoSignalChannelSink& t) { t.onSendCmdResult(tag, data, len, reqId, result); });
}

}  // namespace kelvo
