// What the signalling adaptor delivers to: the entries of one whiteboard or annotation object.
// The adaptor calls them on the channel's thread with texts it owns for the call; a message list is
// handed over by value, so it moves on to the engine without a copy.
#pragma once

#include "signal/SignalAnswer.h"

#include <zorviwhiteboard/KelvoTypes.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

// Where a sequence number came from (the session takes each kind differently).
inline constexpr int kSequenceFromJoin = 0;
inline constexpr int kSequenceFromSubscribe = 1;
inline constexpr int kSequenceFromRefresh = 2;
inline constexpr int kSequenceFromPush = 3;
// Not a number: a sync push or a snapshot list whose numbers were withheld, so the type misses
// what it announced.
inline constexpr int kSequenceWithheld = 4;

// The answer serial of messages and numbers that came in a push, not with an answer.
inline constexpr uint64_t kNotAnAnswer = 0;

class IKelvoSignalTarget {
 public:
  virtual ~IKelvoSignalTarget() = default;

  // The answers to the object's requests, each offered with its tag's serial and channel. True
  // when the object took it as the answer to its outstanding request of that kind; false when it
  // dropped it (then nothing else of the answer may be applied: no snapshot, no board size, no
  // exception for the host).
  virtual bool onJoinResult(const SignalAnswer& answer, bool success, const std::string& participantId) = 0;
  virtual bool onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason) = 0;
  virtual bool onStopResult(const SignalAnswer& answer, bool success) = 0;
  // Subscribe, unsubscribe and refresh.
  virtual bool onSubscriptionResult(SignalRequestKind kind, const SignalAnswer& answer, bool success) = 0;
  virtual void onClearResult(bool success, int32_t clearType) = 0;
  virtual void onException(const SignalException& exception) = 0;
  // The board size of a join response; only whiteboards take it.
  virtual void onJoinConfig(int32_t width, int32_t height) = 0;

  // Messages and sequence numbers of a push (answerSerial 0) or of the snapshot an answer carried
  // (its serial): an answer's part is dropped once a join or leave sent since has ended the wait
  // for the request it answers.
  virtual void onMessageListRecv(const std::string& messageType, std::vector<std::string> messages,
                                 uint64_t answerSerial) = 0;
  virtual void onSequenceRecv(const std::string& messageType, int64_t sequence, int source,
                              uint64_t answerSerial) = 0;
  virtual void onClearPushRecv(const std::string& clearType, const std::string& clearSubType,
                               const std::string& messageType, const std::string& userId, const std::string& appId,
                               const std::vector<std::string>& clearedIds) = 0;
  virtual void onUserInfoUpdate(const std::vector<KelvoUserInfo>& items) = 0;
  virtual void onSnapshotEnd(bool empty) = 0;
  virtual void onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data) = 0;
  virtual void onSendCmdResult(const std::string& data, bool success) = 0;
};

}  // namespace kelvo
