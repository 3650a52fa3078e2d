/*
 * Turns the channel's answers into calls on the whiteboard or annotation object a tag names. Each
 * entry runs through handle: begin logs the entry and routes the tag text to its object, then the
 * entry's own step offers the answer and reports whether the object took it, and only then does a
 * failed request's code and reason reach the object through handleException. Join, subscribe and
 * refresh answers parse the response and pass any subscriptionSnapshot to deliverSignalSnapshot
 * with the answer's serial; a whiteboard join also applies the board size carried in customMsg.
 * onRequestResult maps the generic form's api path back onto the classic entries.
 */
#include "signal/KelvoSignalResults.h"

#include "common/KelvoLog.h"
#include "signal/KelvoSignalHandler.h"
#include "signal/SignalJsonText.h"
#include "signal/SignalSnapshot.h"
#include "signal/SignalTagRoute.h"

#include <cstring>

namespace kelvo {

namespace {

// The board size a join response may carry is taken only within these bounds.
constexpr int64_t kMinBoardSide = 1;
// Both bounds are inclusive: 16384 is accepted, while 0 and 16385 are rejected. The range check
// therefore runs before the narrowing to int32_t in boardSide, so that cast cannot overflow.
constexpr int64_t kMaxBoardSide = 16384;
// Failure reasons are logged up to this many bytes.
constexpr size_t kMaxLoggedReason = 512;

// "key1,key2,…" of an object, for the line that stands for a response.
std::string keysOf(const nlohmann::json& object) {
  // Only key names are collected, never values. The separator goes before every key but the first,
  // so {"a":1,"b":2} gives "a,b" and an empty object gives "".
  std::string keys;
  for (auto it = object.begin(); it != object.end(); ++it) {
    keys += keys.empty() ? "" : ",";
    keys += it.key();
  }
  return keys;
}

// A failure's code or reason: a string as it is, a number as its text, anything else "".
std::string failureText(const nlohmann::json& resp, const char* key) {
  // A numeric code such as 403 becomes "403" through compactJson. A missing key, null, bool, array
  // or object gives "", so the log line and the exception carry empty text instead of failing.
  const auto found = resp.find(key);
  if (found == resp.end()) {
    return "";
  }
  if (found->is_string()) {
    return found->get<std::string>();
  }
  if (found->is_number()) {
    return compactJson(*found);
  }
  return "";
}

// What the object matches an answer by.
SignalAnswer answerOf(const SignalTag& tag) { return SignalAnswer{tag.serial, tag.channel}; }

// readJsonInt64 must succeed before the range check applies. For example, 2048 sets side to 2048,
// while -1 or 20000 return false and leave side untouched.
bool boardSide(const nlohmann::json& value, int32_t& side) {
  int64_t number = 0;
  if (!readJsonInt64(value, number) || number < kMinBoardSide || number > kMaxBoardSide) {
    return false;
  }
  side = static_cast<int32_t>(number);
  return true;
}

}  // namespace

std::shared_ptr<IKelvoSignalTarget> KelvoSignalResults::begin(const char* entry, bool success, const char* tagText,
                                                              const char* resp, SignalTag& tag, bool debugLevel) {
  // Debug level is used only for the per-message sync answers. The Loggable check skips building
  // respText when that level is off.
  const LoggingSeverity severity = debugLevel ? LS_DEBUG : LS_INFO;
  if (LogMessage::Loggable(severity)) {
    // Only the response's length is logged, never its content.
    const std::string respText = resp == nullptr ? "null" : "length " + std::to_string(signalTextLength(resp));
    KELVO_LOG(severity) << "[SIGNAL] " << entry << ", success : " << success
                        << ", tag length : " << signalTextLength(tagText) << ", resp : " << respText;
  }
  // routeSignalTag fills tag from tagText; a null result means no object was found to deliver to.
  return routeSignalTag(*objects_, entry, tagText, tag);
}

template <class Step>
void KelvoSignalResults::handle(const char* entry, bool success, const char* tagText, const char* resp, Step step,
                                bool debugLevel) {
  SignalTag tag;
  const std::shared_ptr<IKelvoSignalTarget> target = begin(entry, success, tagText, resp, tag, debugLevel);
  // Without an object nothing runs, not even the failure's exception.
  if (target == nullptr) {
    return;
  }
  // The step always runs, and because of the && its return value gates the exception. An answer
  // the object refused therefore raises nothing, even when the request failed.
  if (step(*target, tag) && !success) {
    handleException(*target, resp);
  }
}

void KelvoSignalResults::onJoinResult(bool success, const char* tagText, const char* resp) {
  handle("onJoinResult", success, tagText, resp, [&](IKelvoSignalTarget& target, const SignalTag& tag) {
    // A successful answer with a null resp is treated as a failed join with an empty participant
    // id.
    if (success && resp != nullptr) {
      return handleJoin(target, tag, resp);
    }
    return target.onJoinResult(answerOf(tag), false, "");
  });
}

void KelvoSignalResults::onLeaveResult(bool success, const char* tagText, const char* resp) {
  handle("onLeaveResult", success, tagText, resp, [&](IKelvoSignalTarget& target, const SignalTag& tag) {
    return target.onLeaveResult(answerOf(tag), success, 0);
  });
}

void KelvoSignalResults::onClearResult(bool success, const char* tagText, const char* resp) {
  handle("onClearResult", success, tagText, resp, [&](IKelvoSignalTarget& target, const SignalTag& tag) {
    // The clear answer is not matched by serial: the object is told in every case. Returning true
    // lets a failed clear's exception through.
    target.onClearResult(success, tag.clearType);
    return true;
  });
}

// One per outgoing message, so its line is at debug level.
void KelvoSignalResults::onSyncResult(bool success, const char* tagText, const char* resp) {
  // Sync answers are only logged and routed. The step returns true, so a failed sync still reaches
  // the object as an exception.
  handle("onSyncResult", success, tagText, resp, [](IKelvoSignalTarget&, const SignalTag&) { return true; }, true);
}

void KelvoSignalResults::handleSubscriptionResult(const char* entry, SignalRequestKind kind, bool success,
                                                  const char* tagText, const char* resp) {
  handle(entry, success, tagText, resp, [&](IKelvoSignalTarget& target, const SignalTag& tag) {
    // When the object does not take the answer, returning false stops both the snapshot and the
    // exception.
    if (!target.onSubscriptionResult(kind, answerOf(tag), success)) {
      return false;
    }
    // Unsubscribe answers deliver no snapshot, and a null resp skips delivery for the other kinds
    // too.
    if (success && resp != nullptr && kind != SignalRequestKind::kUnsubscribe) {
      const bool refresh = kind == SignalRequestKind::kRefresh;
      handleSubscription(target, refresh ? "handleRefresh" : "handleSubscribe", resp,
                         refresh ? kSequenceFromRefresh : kSequenceFromSubscribe, tag.serial);
    }
    return true;
  });
}

void KelvoSignalResults::onSubscribeResult(bool success, const char* tagText, const char* resp) {
  handleSubscriptionResult("onSubscribeResult", SignalRequestKind::kSubscribe, success, tagText, resp);
}

void KelvoSignalResults::onUnSubscribeResult(bool success, const char* tagText, const char* resp) {
  handleSubscriptionResult("onUnSubscribeResult", SignalRequestKind::kUnsubscribe, success, tagText, resp);
}

void KelvoSignalResults::onRefreshSubscriptionResult(bool success, const char* tagText, const char* resp) {
  handleSubscriptionResult("onRefreshSubscriptionResult", SignalRequestKind::kRefresh, success, tagText, resp);
}

void KelvoSignalResults::onStopResult(bool success, const char* tagText, const char* resp) {
  handle("onStopResult", success, tagText, resp, [&](IKelvoSignalTarget& target, const SignalTag& tag) {
    return target.onStopResult(answerOf(tag), success);
  });
}

void KelvoSignalResults::onRequestResult(bool success, const char* tagText, const char* resp) {
  SignalTag tag;
  // The tag is read here only to find its api; the classic entry chosen below parses the same
  // tagText again and does its own routing.
  if (!readSignalTag("onRequestResult", tagText, tag)) {
    return;
  }
  using Result = void (KelvoSignalResults::*)(bool, const char*, const char*);
  static constexpr std::pair<const char*, Result> kByPath[] = {
      {kSignalJoinPath, &KelvoSignalResults::onJoinResult},
      {kSignalLeavePath, &KelvoSignalResults::onLeaveResult},
      {kSignalClearPath, &KelvoSignalResults::onClearResult},
      {kSignalSyncPath, &KelvoSignalResults::onSyncResult},
      {kSignalSubscribePath, &KelvoSignalResults::onSubscribeResult},
      {kSignalUnsubscribePath, &KelvoSignalResults::onUnSubscribeResult},
      {kSignalRefreshPath, &KelvoSignalResults::onRefreshSubscriptionResult},
  };
  // An empty api gets a warning. An api that is not in the table, such as stop or event tracking,
  // is dropped without any line.
  if (tag.api.empty()) {
    KELVO_LOG(LS_WARNING) << "[SIGNAL] no api value, tag length : " << signalTextLength(tagText);
    return;
  }
  for (const auto& [path, result] : kByPath) {
    if (tag.api == path) {
      (this->*result)(success, tagText, resp);
      return;
    }
  }
}

bool KelvoSignalResults::handleJoin(IKelvoSignalTarget& target, const SignalTag& tag, const char* resp) {
  // The snapshot's messages stay raw here: deliverSignalSnapshot reads them in chunks.
  std::string_view rawMessages;
  const nlohmann::json parsed = parseChannelJson(resp, "handleJoin", kSnapshotMessagesPath, rawMessages);
  if (!parsed.is_object()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL]handleJoin resp is not object";
    // A response that is not a JSON object counts as a failed join.
    return target.onJoinResult(answerOf(tag), false, "");
  }
  std::string participantId;
  // The id is taken only from participant.participantId when it is a string. Anything else leaves
  // it empty, and that makes the join count as failed below.
  if (const auto participant = parsed.find("participant"); participant != parsed.end() && participant->is_object()) {
    if (const auto id = participant->find("participantId"); id != participant->end() && id->is_string()) {
      participantId = id->get<std::string>();
    }
  }
  KELVO_LOG(LS_INFO) << "[SIGNAL] Join resp, keys : " << keysOf(parsed)
                     << ", participantId length : " << participantId.size();
  // Success here comes from the participant id, not from the channel's flag, which is already true
  // on this path.
  if (!target.onJoinResult(answerOf(tag), !participantId.empty(), participantId)) {
    return false;  // not the answer to the join the object waits for: nothing of it is applied
  }
  // The snapshot is applied only after the object has accepted the join. It is tagged with
  // kSequenceFromJoin and the join's serial, so the object can order it against later snapshots.
  if (const auto snapshot = parsed.find("subscriptionSnapshot"); snapshot != parsed.end()) {
    if (snapshot->is_object()) {
      deliverSignalSnapshot(target, *snapshot, kSequenceFromJoin, tag.serial, rawMessages);
    } else {
      KELVO_LOG(LS_ERROR) << "[SIGNAL]handleJoin subscriptionSnapshot is not object, skipped";
    }
  }
  if (const auto customMsg = parsed.find("customMsg"); customMsg != parsed.end() && customMsg->is_string()) {
    // Only whiteboard tags apply the board config; an annotation join ignores customMsg.
    if (tag.type == kSignalTagWhiteboard) {
      handleJoinConfig(target, customMsg->get<std::string>());
    }
  }
  // True here means "taken". Since success is true on this path, handle raises no exception, even
  // when the snapshot was skipped.
  return true;
}

void KelvoSignalResults::handleSubscription(IKelvoSignalTarget& target, const char* entry, const char* resp,
                                            int source, uint64_t answerSerial) {
  std::string_view rawMessages;
  const nlohmann::json parsed = parseChannelJson(resp, entry, kSnapshotMessagesPath, rawMessages);
  if (!parsed.is_object()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << entry << " resp is not object";
    return;
  }
  KELVO_LOG(LS_INFO) << "[SIGNAL] " << entry << ", keys : " << keysOf(parsed);
  // An absent or non-object snapshot is skipped silently here, unlike in handleJoin, which logs
  // it.
  if (const auto snapshot = parsed.find("subscriptionSnapshot"); snapshot != parsed.end() && snapshot->is_object()) {
    deliverSignalSnapshot(target, *snapshot, source, answerSerial, rawMessages);
  }
}

void KelvoSignalResults::handleJoinConfig(IKelvoSignalTarget& target, const std::string& text) {
  // customMsg is itself a JSON text nested inside the response string.
  const nlohmann::json config = parseChannelJson(std::string_view(text), "handleJoinCfg");
  if (!config.is_object()) {
    KELVO_LOG_THIS(LS_WARNING) << "handleJoinCfg not json object, length = " << text.size();
    return;
  }
  const auto mode = config.find("mode");
  const auto width = config.find("width");
  const auto height = config.find("height");
  int32_t widthValue = 0;
  int32_t heightValue = 0;
  // mode must be a number, but its value is not used. All three fields must pass or nothing is
  // applied: {"mode":1,"width":1920,"height":1080} calls onJoinConfig(1920,1080), while a width of
  // 0 leaves the board untouched.
  if (mode == config.end() || !mode->is_number() || width == config.end() || !boardSide(*width, widthValue) ||
      height == config.end() || !boardSide(*height, heightValue)) {
    KELVO_LOG(LS_WARNING) << "[SIGNAL] handleJoinCfg, board size ignored: mode, width and height must be numbers, "
                          << "the sides integers in [" << kMinBoardSide << ", " << kMaxBoardSide << "]";
    return;
  }
  target.onJoinConfig(widthValue, heightValue);
}

void KelvoSignalResults::handleException(IKelvoSignalTarget& target, const char* resp) {
  // A failure without a response gives only a log line and no exception.
  if (resp == nullptr) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL]handleException resp is null";
    return;
  }
  const nlohmann::json parsed = parseChannelJson(resp, "handleException");
  if (!parsed.is_object()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL]handleException resp is not object";
    return;
  }
  const std::string code = failureText(parsed, "code");
  const std::string reason = failureText(parsed, "reason");
  // Only the log copy is capped at 512 bytes; the exception gets the full code and reason.
  KELVO_LOG(LS_WARNING) << "[SIGNAL] handleException, code : " << code.substr(0, kMaxLoggedReason)
                        << ", reason : " << reason.substr(0, kMaxLoggedReason);
  // The c_str pointers point into locals of this function, so they stay valid only for the
  // duration of this call.
  target.onException(SignalException{code.c_str(), reason.c_str()});
}

}  // namespace kelvo
