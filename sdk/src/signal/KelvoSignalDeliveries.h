// What the host's channel delivers unasked (sink slots 10 and 12 to 16): server pushes routed by
// channel id (annotations first), data texts, commands and their results, user information and
// status notices routed by tag. Each is checked, routed and handed to the object's entry before
// the call returns.
//
// Lines carry entries, lengths, counts and types, never the texts themselves. Elements of the
// wrong type are skipped with a line. A sync push delivers at most kMaxPushMessages messages; the
// rest are refused with a line. A push that loses messages that way or to their type, or whose
// sequence list holds any element that is not a 64-bit integer, delivers none of its numbers but
// tells its type that they are missing (kSequenceWithheld), so the session's next sequence check
// refreshes the type even when no later push comes.
#pragma once

#include "signal/IKelvoSignalObjects.h"

#include <zorviwhiteboard/KelvoTypes.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

// The most messages one sync push hands on: a server sends one per message; a push of millions of
// tiny ones would otherwise hold the engine for minutes.
inline constexpr size_t kMaxPushMessages = 1024;

class KelvoSignalDeliveries {
 public:
  explicit KelvoSignalDeliveries(std::shared_ptr<IKelvoSignalObjects> objects) : objects_(std::move(objects)) {}

  void onMessagePushRecv(const char* data);
  void onUserInfoUpdate(const char* tag, const KelvoUserInfo* items, size_t count);
  void onStatusSync(const char* tag);
  void onDataRecv(const char* tag, const char* data, size_t len);
  void onCmdRecv(const char* tag, const char* from, const char* cmd, size_t cmdLen, const char* data,
                 size_t dataLen);
  void onSendCmdResult(const char* tag, const char* data, size_t len, uint32_t reqId, int result);

 private:
  void deliverSyncPush(IKelvoSignalTarget& target, nlohmann::json& body);
  // The numbers of "finalSequences" in order (none when it is missing or not an array); false when
  // an element is not a 64-bit integer.
  static bool readPushNumbers(const nlohmann::json& body, std::vector<int64_t>& numbers);
  // Delivers the string elements of "messages" (at most kMaxPushMessages); false when it is not an
  // array, some are not strings or some were refused.
  bool deliverPushMessages(IKelvoSignalTarget& target, const std::string& type, nlohmann::json& body);
  void deliverClearPush(IKelvoSignalTarget& target, nlohmann::json& body);
  void deliverSnapshotBatch(IKelvoSignalTarget& target, const nlohmann::json& batch);

  const std::shared_ptr<IKelvoSignalObjects> objects_;
};

}  // namespace kelvo
