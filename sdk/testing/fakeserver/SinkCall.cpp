/*
 * Turns a Delivery into one call on an IKelvoSignalChannelSink. callSink handles the slots with
 * their own argument shapes itself and hands every other slot to callResult, which makes the
 * (success, tag, text) result calls. Optional texts become C strings pointing into the Delivery,
 * so those pointers stay valid only while the Delivery lives unchanged, and a missing text is
 * passed as a null pointer. sinkSlotName gives each slot the name of the sink method it calls, for
 * logs and recorded traffic.
 */
#include "SinkCall.h"

#include <vector>

namespace kelvo::fakeserver {

namespace {

const char* pointerOf(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// An explicit length wins over the text's size, so a Delivery can report a length that differs
// from its text: length 3 with text "hello" passes 3, and no length with no text passes 0.
size_t lengthOf(const std::optional<size_t>& length, const std::optional<std::string>& text) {
  if (length) return *length;
  return text ? text->size() : 0;
}

void callResult(IKelvoSignalChannelSink& sink, const Delivery& d) {
  const char* tag = pointerOf(d.tag);
  const char* resp = pointerOf(d.text);
  switch (d.slot) {
    case SinkSlot::JoinResult: sink.onJoinResult(d.success, tag, resp); break;
    case SinkSlot::LeaveResult: sink.onLeaveResult(d.success, tag, resp); break;
    case SinkSlot::ClearResult: sink.onClearResult(d.success, tag, resp); break;
    case SinkSlot::SyncResult: sink.onSyncResult(d.success, tag, resp); break;
    case SinkSlot::SubscribeResult: sink.onSubscribeResult(d.success, tag, resp); break;
    case SinkSlot::UnSubscribeResult: sink.onUnSubscribeResult(d.success, tag, resp); break;
    case SinkSlot::RefreshSubscriptionResult: sink.onRefreshSubscriptionResult(d.success, tag, resp); break;
    case SinkSlot::RequestResult: sink.onRequestResult(d.success, tag, resp); break;
    case SinkSlot::StopResult: sink.onStopResult(d.success, tag, resp); break;
    // Any slot outside these nine result calls makes no call here.
    default: break;
  }
}

void callUserInfo(IKelvoSignalChannelSink& sink, const Delivery& d) {
  // The vector outlives the sink call, so the array and the userId pointers into d stay valid for
  // it; an empty list is passed as a null array with count 0.
  std::vector<KelvoUserInfo> items;
  items.reserve(d.userIds.size());
  for (const std::string& userId : d.userIds) items.push_back(KelvoUserInfo{userId.c_str(), nullptr});
  sink.onUserInfoUpdate(pointerOf(d.tag), items.empty() ? nullptr : items.data(), items.size());
}

}  // namespace

const char* sinkSlotName(SinkSlot slot) {
  switch (slot) {
    case SinkSlot::JoinResult: return "onJoinResult";
    case SinkSlot::LeaveResult: return "onLeaveResult";
    case SinkSlot::ClearResult: return "onClearResult";
    case SinkSlot::SyncResult: return "onSyncResult";
    case SinkSlot::SubscribeResult: return "onSubscribeResult";
    case SinkSlot::UnSubscribeResult: return "onUnSubscribeResult";
    case SinkSlot::RefreshSubscriptionResult: return "onRefreshSubscriptionResult";
    case SinkSlot::RequestResult: return "onRequestResult";
    case SinkSlot::MessagePushRecv: return "onMessagePushRecv";
    case SinkSlot::StopResult: return "onStopResult";
    case SinkSlot::UserInfoUpdate: return "onUserInfoUpdate";
    case SinkSlot::StatusSync: return "onStatusSync";
    case SinkSlot::DataRecv: return "onDataRecv";
    case SinkSlot::CmdRecv: return "onCmdRecv";
    case SinkSlot::SendCmdResult: return "onSendCmdResult";
  }
  // Reached only for a value outside the named slots.
  return "";
}

void callSink(IKelvoSignalChannelSink& sink, const Delivery& d) {
  switch (d.slot) {
    case SinkSlot::MessagePushRecv: sink.onMessagePushRecv(pointerOf(d.text)); return;
    case SinkSlot::UserInfoUpdate: callUserInfo(sink, d); return;
    case SinkSlot::StatusSync: sink.onStatusSync(pointerOf(d.tag)); return;
    case SinkSlot::DataRecv: sink.onDataRecv(pointerOf(d.tag), pointerOf(d.text), lengthOf(d.length, d.text)); return;
    case SinkSlot::CmdRecv:
      sink.onCmdRecv(pointerOf(d.tag), pointerOf(d.from), pointerOf(d.cmd), lengthOf(d.cmdLength, d.cmd),
                     pointerOf(d.text), lengthOf(d.length, d.text));
      return;
    case SinkSlot::SendCmdResult:
      sink.onSendCmdResult(pointerOf(d.tag), pointerOf(d.text), lengthOf(d.length, d.text), d.reqId, d.result);
      return;
    default: callResult(sink, d); return;
  }
}

}  // namespace kelvo::fakeserver
