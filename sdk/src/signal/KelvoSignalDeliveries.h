// What the host's channel delivers unasked (sink slots 10 and 12 to 16): server pushes routed by
// channel id (annotations first), data texts, commands and their results, user information and
// status notices routed by tag. Each is checked, routed and handed to the object's entry before
// the call returns.
//
// Lines carry entries, lengths, counts and types, never the texts themselves. Elements of the
// wrong type are skipped with a line; a push whose sequence list holds any element that is not a
// 64-bit integer delivers none of its numbers (the session's sequence check then refreshes).
#pragma once

#include "signal/IKelvoSignalObjects.h"

#include <zorviwhiteboard/KelvoTypes.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kelvo {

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
  // Delivers the string elements of "messages"; false when it is not an array or some are not
  // strings.
  bool deliverPushMessages(IKelvoSignalTarget& target, const std::string& type, nlohmann::json& body);
  void deliverClearPush(IKelvoSignalTarget& target, nlohmann::json& body);
  void deliverSnapshotBatch(IKelvoSignalTarget& target, const nlohmann::json& batch);

  const std::shared_ptr<IKelvoSignalObjects> objects_;
};

}  // namespace kelvo
