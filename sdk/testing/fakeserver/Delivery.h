// One call the fake server makes on a sink: the slot and every argument it passes. Texts are
// optional so that a test can inject a null pointer into any argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RequestKind.h"

namespace kelvo::fakeserver {

// Sink slots, numbered as in the sink's vtable.
enum class SinkSlot {
  JoinResult = 2,
  LeaveResult = 3,
  ClearResult = 4,
  SyncResult = 5,
  SubscribeResult = 6,
  UnSubscribeResult = 7,
  RefreshSubscriptionResult = 8,
  RequestResult = 9,
  MessagePushRecv = 10,
  StopResult = 11,
  UserInfoUpdate = 12,
  StatusSync = 13,
  DataRecv = 14,
  CmdRecv = 15,
  SendCmdResult = 16,
};

// "onJoinResult", "onMessagePushRecv", ... (the sink operation's name).
const char* sinkSlotName(SinkSlot slot);

using EndpointId = int;

struct Delivery {
  EndpointId endpoint = 0;
  SinkSlot slot = SinkSlot::StatusSync;
  bool success = true;
  std::optional<std::string> tag;
  // resp of a result, the push text, the data of onDataRecv, onCmdRecv and onSendCmdResult.
  std::optional<std::string> text;
  std::optional<std::string> from;  // onCmdRecv
  std::optional<std::string> cmd;   // onCmdRecv
  // The length passed with text (onDataRecv, onCmdRecv, onSendCmdResult); its size when unset.
  std::optional<size_t> length;
  std::optional<size_t> cmdLength;  // onCmdRecv; the size of cmd when unset
  uint32_t reqId = 0;               // onSendCmdResult
  int result = 0;                   // onSendCmdResult
  std::vector<std::string> userIds;  // onUserInfoUpdate: one item per user id

  // Set by the server: the participant a push goes to (for push controls) and the request kind a
  // result answers (for result controls).
  std::string pid;
  std::optional<RequestKind> answers;

  bool isPush() const { return slot == SinkSlot::MessagePushRecv; }
};

}  // namespace kelvo::fakeserver
