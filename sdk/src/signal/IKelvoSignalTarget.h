// What the signalling adaptor delivers to: the entries of one whiteboard or annotation object.
// The adaptor calls them on the channel's thread with texts it owns for the call; a message list is
// handed over by value, so it moves on to the engine without a copy.
#pragma once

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
// Not a number: a sync push whose numbers were withheld, so the type misses what it announced.
inline constexpr int kSequenceWithheld = 4;

class IKelvoSignalTarget {
 public:
  virtual ~IKelvoSignalTarget() = default;

  virtual void onJoinResult(bool success, const std::string& channelId, const std::string& participantId) = 0;
  virtual void onLeaveResult(bool success, int32_t reason) = 0;
  virtual void onClearResult(bool success, int32_t clearType) = 0;
  virtual void onStopResult(bool success) = 0;
  virtual void onException(const SignalException& exception) = 0;
  // The board size of a join response; only whiteboards take it.
  virtual void onJoinConfig(int32_t width, int32_t height) = 0;

  virtual void onMessageListRecv(const std::string& messageType, std::vector<std::string> messages) = 0;
  virtual void onSequenceRecv(const std::string& messageType, int64_t sequence, int source) = 0;
  virtual void onClearPushRecv(const std::string& clearType, const std::string& clearSubType,
                               const std::string& messageType, const std::string& userId, const std::string& appId,
                               const std::vector<std::string>& clearedIds) = 0;
  virtual void onUserInfoUpdate(const std::vector<KelvoUserInfo>& items) = 0;
  virtual void onSnapshotEnd(bool empty) = 0;
  virtual void onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data) = 0;
  virtual void onSendCmdResult(const std::string& data, bool success) = 0;
};

}  // namespace kelvo
