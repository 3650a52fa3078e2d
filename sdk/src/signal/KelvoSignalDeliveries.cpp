/*
 * Takes what the host's channel delivers unasked, checks each text, finds the engine object it
 * belongs to and hands the delivery to that object's signal target. A server push is routed by its
 * channelId, first through findTypeByChannel and then findTarget. It then splits into a sync push
 * (messages, then their sequence numbers) or a clear push. Data, commands, command results and
 * user information are routed instead by the tag the host passes, read with readSignalTag and
 * resolved with targetOfTag. Most failed checks write a line and return before any target is
 * called, while elements of the wrong type are skipped and the rest still delivered.
 */
#include "signal/KelvoSignalDeliveries.h"

#include "common/KelvoLog.h"
#include "signal/SignalJsonText.h"
#include "signal/SignalTagRoute.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace kelvo {

namespace {

constexpr const char* kPush = "onMessagePushRecv";

// The member's string, or "" after the push's "<name> not exist" line.
std::string clearPushText(const nlohmann::json& body, const char* name) {
  const auto found = body.find(name);
  if (found == body.end() || !found->is_string()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " " << name << " not exist";
    return "";
  }
  return found->get<std::string>();
}

// Unlike clearPushText this reader is silent: a missing or non-string member reads as empty, and
// the caller writes one line for both operator members.
std::string stringMember(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Only a real JSON true counts, so a missing member, the string "true" or the number 1 all read as
// false.
bool boolMember(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// A text the host passes for the length of the call: at most its first `length` bytes, up to its
// first NUL (a text of the given length needs no NUL after it). Refused (with a line) above the
// text limit.
bool readDeliveredText(const char* entry, const char* text, size_t length, std::string& out) {
  // Bounding the read one byte past the limit is what lets an over-long text be noticed. A longer
  // text reads as limit + 1 bytes and is refused, where a bound of exactly the limit would cut it
  // silently. A shorter length or an earlier NUL keeps the text as it is.
  const std::string_view bounded = boundedText(text, std::min(length, kMaxChannelTextBytes + 1));
  if (bounded.size() > kMaxChannelTextBytes) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << entry << " text above " << kMaxChannelTextBytes << " bytes refused";
    return false;
  }
  out.assign(bounded);
  return true;
}

// Non-string elements are dropped and counted by jsonStringElements, then logged here once with
// their count rather than one line per element.
std::vector<std::string> stringList(nlohmann::json&& array, const char* what) {
  size_t skipped = 0;
  std::vector<std::string> strings = jsonStringElements(std::move(array), skipped);
  if (skipped > 0) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << ", " << skipped << " elements of " << what
                        << " are not strings, skipped";
  }
  return strings;
}

}  // namespace

// Checks run in the push's own order: the whole text must be an object, channelId a string naming
// a known channel, pushType a string and body a string holding JSON. For example
// {"channelId":"c","pushType":"1","body":"{...}"} passes all of them and goes on as a sync push.
void KelvoSignalDeliveries::onMessagePushRecv(const char* data) {
  KELVO_LOG(LS_DEBUG) << "[SIGNAL] " << kPush << ", resp length : " << signalTextLength(data);
  const nlohmann::json push = parseChannelJson(data, kPush);
  if (!push.is_object()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " resp is not object";
    return;
  }
  const auto channelId = push.find("channelId");
  if (channelId == push.end() || !channelId->is_string()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " push data error : channel field wrong";
    return;
  }
  std::string identity;
  // The channel lookup gives the type and fills identity, and findTarget needs both later. A
  // negative type means no object uses this channel.
  const int32_t type = objects_->findTypeByChannel(channelId->get<std::string>(), identity);
  if (type < 0) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " no instance for channel : " << channelId->get<std::string>();
    return;
  }
  KELVO_LOG(LS_DEBUG) << "findObjectTypeByChannelId identity: " << identity;
  const auto pushType = push.find("pushType");
  if (pushType == push.end() || !pushType->is_string()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " push data error : pushType field wrong";
    return;
  }
  const auto bodyText = push.find("body");
  if (bodyText == push.end() || !bodyText->is_string()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " body field is not string";
    return;
  }
  // The body is parsed before the kind is known. Whatever it parses to is checked as an object
  // only in the branch that uses it.
  nlohmann::json body = parseChannelJson(std::string_view(bodyText->get_ref<const std::string&>()), kPush);
  const std::string& kind = pushType->get_ref<const std::string&>();
  // Only kinds "1" (sync) and "2" (clear) are handled. Any other kind is dropped without a line
  // and without a target lookup.
  if (kind != "1" && kind != "2") {
    return;
  }
  // The lookup can still miss after the channel matched, and that miss writes the same no-instance
  // line as an unknown channel.
  const std::shared_ptr<IKelvoSignalTarget> target = objects_->findTarget(type, identity);
  if (target == nullptr) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " no instance for channel : " << channelId->get<std::string>();
    return;
  }
  if (kind == "1") {
    if (!body.is_object()) {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " sync push body is not object";
      return;
    }
    deliverSyncPush(*target, body);
  } else {
    if (!body.is_object()) {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " clear push body is not object";
      return;
    }
    deliverClearPush(*target, body);
  }
}

void KelvoSignalDeliveries::deliverSyncPush(IKelvoSignalTarget& target, nlohmann::json& body) {
  const auto messageType = body.find("messageType");
  if (messageType == body.end() || !messageType->is_string()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " messageType field wrong";
    return;
  }
  const std::string& type = messageType->get_ref<const std::string&>();
  // The push's numbers say its messages arrived. When some did not, the numbers are withheld and
  // the type is told it misses them: the sequence check then refreshes it, which brings the
  // missing messages, even when this was the type's last push.
  const bool delivered = deliverPushMessages(target, type, body);
  // Messages go to the target before any sequence number of this push, so the target already has
  // them when it is told their numbers.
  std::vector<int64_t> numbers;
  if (!readPushNumbers(body, numbers) || !delivered) {
    // One notice with sequence 0 stands for the whole push, however many numbers it listed.
    target.onSequenceRecv(type, 0, kSequenceWithheld, kNotAnAnswer);
    return;
  }
  for (int64_t number : numbers) {
    target.onSequenceRecv(type, number, kSequenceFromPush, kNotAnAnswer);
  }
}

bool KelvoSignalDeliveries::readPushNumbers(const nlohmann::json& body, std::vector<int64_t>& numbers) {
  const auto sequences = body.find("finalSequences");
  if (sequences == body.end() || !sequences->is_array()) {
    return true;  // a push without numbers announces none
  }
  numbers.reserve(sequences->size());
  for (const nlohmann::json& element : *sequences) {
    int64_t number = 0;
    // One bad element stops the read at once. The numbers read so far stay in the vector, but the
    // false return keeps every one of them from being delivered.
    if (!readJsonInt64(element, number)) {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << ", finalSequences holds an element that is not a 64-bit "
                          << "integer; none of its " << sequences->size() << " numbers delivered";
      return false;
    }
    numbers.push_back(number);
  }
  return true;
}

bool KelvoSignalDeliveries::deliverPushMessages(IKelvoSignalTarget& target, const std::string& type,
                                                nlohmann::json& body) {
  const auto messages = body.find("messages");
  if (messages == body.end() || !messages->is_array()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " messages not array, the push's sequences withheld";
    return false;
  }
  // For example, 1500 messages give refused = 476. Elements from index 1024 on are erased, 1024
  // are converted and delivered, and the false return withholds the push's numbers.
  const size_t refused = messages->size() > kMaxPushMessages ? messages->size() - kMaxPushMessages : 0;
  if (refused > 0) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << ", " << messages->size() << " messages, the " << refused
                        << " above " << kMaxPushMessages << " refused; the push's sequences withheld";
    auto& elements = messages->get_ref<nlohmann::json::array_t&>();
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(kMaxPushMessages), elements.end());
  }
  size_t skipped = 0;
  // The array is moved out of the body, so after this the body's messages member no longer holds
  // these elements.
  std::vector<std::string> strings = jsonStringElements(std::move(*messages), skipped);
  if (skipped > 0) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << ", " << skipped << " elements of messages are not strings, "
                        << "skipped; the push's sequences withheld";
  }
  // The strings that survived are delivered even when the push is incomplete; only the sequence
  // numbers depend on the result.
  target.onMessageListRecv(type, std::move(strings), kNotAnAnswer);
  return skipped == 0 && refused == 0;
}

void KelvoSignalDeliveries::deliverClearPush(IKelvoSignalTarget& target, nlohmann::json& body) {
  // All three members are read before any check, so each missing one gets its own line.
  // clearSubType and messageType may stay empty and are still delivered.
  const std::string clearType = clearPushText(body, "clearType");
  const std::string clearSubType = clearPushText(body, "clearSubType");
  const std::string messageType = clearPushText(body, "messageType");
  std::string userId;
  std::string appId;
  // An operator that is missing or not an object leaves both ids empty, and the push is dropped
  // below.
  if (const auto op = body.find("operator"); op != body.end() && op->is_object()) {
    userId = stringMember(*op, "userId");
    appId = stringMember(*op, "appId");
  }
  if (userId.empty() || appId.empty()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " clear push without operator userId or appId, dropped";
    return;
  }
  // This is checked after the operator, so a push lacking both gets only the operator line. An
  // empty-string clearType is the one case still needing a line here.
  if (clearType.empty()) {
    if (const auto found = body.find("clearType"); found != body.end() && found->is_string()) {
      // Missing or not a string has had its line already.
      KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " clear push without clearType, dropped";
    }
    return;
  }
  // A missing or non-array list drops the push. Non-string ids inside it are skipped and the rest
  // still delivered.
  const auto ids = body.find("clearedMessageIds");
  if (ids == body.end() || !ids->is_array()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << kPush << " clearedMessageIds not array";
    return;
  }
  target.onClearPushRecv(clearType, clearSubType, messageType, userId, appId,
                         stringList(std::move(*ids), "clearedMessageIds"));
}

// The tag is read first. Then data must parse to an object with a string "type", and a data text
// without one is dropped without a line.
void KelvoSignalDeliveries::onDataRecv(const char* tagText, const char* data, size_t len) {
  KELVO_LOG(LS_DEBUG) << "[SIGNAL] onDataRecv, tag length : " << signalTextLength(tagText)
                      << " data length : " << signalTextLength(data) << " len : " << len;
  SignalTag tag;
  if (!readSignalTag("onDataRecv", tagText, tag)) {
    return;
  }
  const nlohmann::json parsed = parseChannelJson(data, "onDataRecv");
  if (!parsed.is_object()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL]onDataRecv data is not object";
    return;
  }
  const auto type = parsed.find("type");
  if (type == parsed.end() || !type->is_string()) {
    return;
  }
  const std::shared_ptr<IKelvoSignalTarget> target = targetOfTag(*objects_, "onDataRecv", tag);
  if (target == nullptr) {
    return;
  }
  const std::string& messageType = type->get_ref<const std::string&>();
  // Snapshot batches are taken from the parsed object, so len plays no part for them.
  if (messageType == "snapshot") {
    deliverSnapshotBatch(*target, parsed);
    return;
  }
  // Any other type sends the raw data text on, so a zero len leaves nothing to send.
  if (len == 0) {
    KELVO_LOG(LS_WARNING) << "[SIGNAL] onDataRecv, len 0, nothing delivered";
    return;
  }
  // The text parsed, so it has a NUL within the text limit; never read past it, whatever len says.
  const std::string_view text = boundedText(data, std::min(len, kMaxChannelTextBytes));
  target->onMessageListRecv(messageType, {std::string(text)}, kNotAnAnswer);
}

void KelvoSignalDeliveries::deliverSnapshotBatch(IKelvoSignalTarget& target, const nlohmann::json& batch) {
  const bool start = boolMember(batch, "start");
  const bool end = boolMember(batch, "end");
  KELVO_LOG(LS_INFO) << "[SIGNAL] Snapshot start " << start << ", end " << end;
  const auto objects = batch.find("objects");
  if (objects == batch.end() || !objects->is_array()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] onDataRecv snapshot objects not array";
    return;
  }
  std::vector<std::string> texts;
  texts.reserve(objects->size());
  size_t skipped = 0;
  for (const nlohmann::json& object : *objects) {
    if (object.is_object()) {
      // Each object element is re-serialised with compactJson, so the target gets one text per
      // object rather than the batch's text.
      texts.push_back(compactJson(object));
    } else {
      ++skipped;
    }
  }
  if (skipped > 0) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] onDataRecv, " << skipped << " snapshot objects are not objects, skipped";
  }
  // A batch with no usable objects sends no list but can still end the snapshot.
  if (!texts.empty()) {
    target.onMessageListRecv("object", std::move(texts), kNotAnAnswer);
  }
  if (end) {
    // empty reflects the array itself, so a batch whose elements were all skipped as non-objects
    // reports false.
    target.onSnapshotEnd(objects->empty());
  }
}

void KelvoSignalDeliveries::onCmdRecv(const char* tagText, const char* from, const char* cmd, size_t cmdLen,
                                      const char* data, size_t dataLen) {
  KELVO_LOG(LS_DEBUG) << "[SIGNAL] onCmdRecv, tag length : " << signalTextLength(tagText)
                      << " cmdLen : " << cmdLen << " dataLen : " << dataLen;
  SignalTag tag;
  if (!readSignalTag("onCmdRecv", tagText, tag)) {
    return;
  }
  if (from == nullptr || cmd == nullptr || data == nullptr) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] onCmdRecv from, cmd or data is null";
    return;
  }
  std::string fromText;
  std::string cmdText;
  std::string dataText;
  // from carries no length, so it is bounded one byte past the limit and refused when longer. The
  // first text refused stops the delivery.
  if (!readDeliveredText("onCmdRecv", from, kMaxChannelTextBytes + 1, fromText) ||
      !readDeliveredText("onCmdRecv", cmd, cmdLen, cmdText) ||
      !readDeliveredText("onCmdRecv", data, dataLen, dataText)) {
    return;
  }
  if (const auto target = targetOfTag(*objects_, "onCmdRecv", tag)) {
    target->onCmdRecv(fromText, cmdText, dataText);
  }
}

void KelvoSignalDeliveries::onSendCmdResult(const char* tagText, const char* data, size_t len, uint32_t reqId,
                                            int result) {
  KELVO_LOG(LS_DEBUG) << "[SIGNAL] onSendCmdResult, tag length : " << signalTextLength(tagText)
                      << " reqId : " << reqId << " result : " << result << " len : " << len;
  SignalTag tag;
  if (!readSignalTag("onSendCmdResult", tagText, tag)) {
    return;
  }
  if (data == nullptr) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] onSendCmdResult data is null";
    return;
  }
  std::string dataText;
  if (!readDeliveredText("onSendCmdResult", data, len, dataText)) {
    return;
  }
  if (const auto target = targetOfTag(*objects_, "onSendCmdResult", tag)) {
    // Result 0 counts as success; reqId is only logged.
    target->onSendCmdResult(dataText, result == 0);
  }
}

void KelvoSignalDeliveries::onUserInfoUpdate(const char* tagText, const KelvoUserInfo* items, size_t count) {
  KELVO_LOG(LS_DEBUG) << "[SIGNAL] onUserInfoUpdate, tag length : " << signalTextLength(tagText)
                      << " listSize : " << count;
  // Null and empty tags are checked here before the items, so a bad tag is reported even when the
  // list is empty too.
  if (tagText == nullptr) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] tag is null";
    return;
  }
  if (*tagText == '\0') {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] tag is empty";
    return;
  }
  if (items == nullptr || count == 0) {
    KELVO_LOG(LS_WARNING) << "[SIGNAL] onUserInfoUpdate, no items";
    return;
  }
  // The tag is parsed only after the items passed, so an empty list is dropped with a warning
  // before any tag parse.
  SignalTag tag;
  if (!readSignalTag("onUserInfoUpdate", tagText, tag)) {
    return;
  }
  std::vector<KelvoUserInfo> users;
  users.reserve(count);
  // Copying a KelvoUserInfo copies its userId pointer, not the text behind it. Entries with a null
  // userId are left out.
  std::copy_if(items, items + count, std::back_inserter(users),
               [](const KelvoUserInfo& item) { return item.userId != nullptr; });
  if (users.size() < count) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] onUserInfoUpdate, " << count - users.size()
                        << " items without a user id, skipped";
  }
  if (users.empty()) {
    return;
  }
  if (const auto target = targetOfTag(*objects_, "onUserInfoUpdate", tag)) {
    target->onUserInfoUpdate(users);
  }
}

// Status notices are logged by tag length only and reach no target.
void KelvoSignalDeliveries::onStatusSync(const char* tagText) {
  KELVO_LOG(LS_DEBUG) << "[SIGNAL] onStatusSync, tag length : " << signalTextLength(tagText);
}

}  // namespace kelvo
