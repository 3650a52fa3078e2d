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
constexpr int64_t kMaxBoardSide = 16384;
// Failure reasons are logged up to this many bytes.
constexpr size_t kMaxLoggedReason = 512;

// "key1,key2,…" of an object, for the line that stands for a response.
std::string keysOf(const nlohmann::json& object) {
  std::string keys;
  for (auto it = object.begin(); it != object.end(); ++it) {
    keys += keys.empty() ? "" : ",";
    keys += it.key();
  }
  return keys;
}

// A failure's code or reason: a string as it is, a number as its text, anything else "".
std::string failureText(const nlohmann::json& resp, const char* key) {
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
  KELVO_LOG(debugLevel ? LS_DEBUG : LS_INFO) << "[SIGNAL] " << entry << ", success : " << success
                                             << ", tag length : " << signalTextLength(tagText)
                                             << (resp == nullptr ? " resp : null" : " resp length : ")
                                             << (resp == nullptr ? std::string() : std::to_string(signalTextLength(resp)));
  return routeSignalTag(*objects_, entry, tagText, tag);
}

void KelvoSignalResults::onJoinResult(bool success, const char* tagText, const char* resp) {
  SignalTag tag;
  const auto target = begin("onJoinResult", success, tagText, resp, tag);
  if (target == nullptr) {
    return;
  }
  if (success && resp != nullptr) {
    handleJoin(*target, tag, resp);
  } else {
    target->onJoinResult(false, tag.channel, "");
  }
  if (!success) {
    handleException(*target, resp);
  }
}

void KelvoSignalResults::onLeaveResult(bool success, const char* tagText, const char* resp) {
  SignalTag tag;
  const auto target = begin("onLeaveResult", success, tagText, resp, tag);
  if (target == nullptr) {
    return;
  }
  target->onLeaveResult(success, 0);
  if (!success) {
    handleException(*target, resp);
  }
}

void KelvoSignalResults::onClearResult(bool success, const char* tagText, const char* resp) {
  SignalTag tag;
  const auto target = begin("onClearResult", success, tagText, resp, tag);
  if (target == nullptr) {
    return;
  }
  target->onClearResult(success, tag.clearType);
  if (!success) {
    handleException(*target, resp);
  }
}

void KelvoSignalResults::onSyncResult(bool success, const char* tagText, const char* resp) {
  SignalTag tag;
  const auto target = begin("onSyncResult", success, tagText, resp, tag, true);
  if (target != nullptr && !success) {
    handleException(*target, resp);
  }
}

void KelvoSignalResults::onSubscribeResult(bool success, const char* tagText, const char* resp) {
  SignalTag tag;
  const auto target = begin("onSubscribeResult", success, tagText, resp, tag);
  if (target == nullptr) {
    return;
  }
  if (success && resp != nullptr) {
    handleSubscription(*target, "handleSubscribe", resp, kSequenceFromSubscribe);
  }
  if (!success) {
    handleException(*target, resp);
  }
}

void KelvoSignalResults::onUnSubscribeResult(bool success, const char* tagText, const char* resp) {
  SignalTag tag;
  const auto target = begin("onUnSubscribeResult", success, tagText, resp, tag);
  if (target != nullptr && !success) {
    handleException(*target, resp);
  }
}

void KelvoSignalResults::onRefreshSubscriptionResult(bool success, const char* tagText, const char* resp) {
  SignalTag tag;
  const auto target = begin("onRefreshSubscriptionResult", success, tagText, resp, tag);
  if (target == nullptr) {
    return;
  }
  if (success && resp != nullptr) {
    handleSubscription(*target, "handleRefresh", resp, kSequenceFromRefresh);
  }
  if (!success) {
    handleException(*target, resp);
  }
}

void KelvoSignalResults::onStopResult(bool success, const char* tagText, const char* resp) {
  SignalTag tag;
  const auto target = begin("onStopResult", success, tagText, resp, tag);
  if (target == nullptr) {
    return;
  }
  target->onStopResult(success);
  if (!success) {
    handleException(*target, resp);
  }
}

void KelvoSignalResults::onRequestResult(bool success, const char* tagText, const char* resp) {
  SignalTag tag;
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

void KelvoSignalResults::handleJoin(IKelvoSignalTarget& target, const SignalTag& tag, const char* resp) {
  const nlohmann::json parsed = parseChannelJson(resp, "handleJoin");
  if (!parsed.is_object()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL]handleJoin resp is not object";
    target.onJoinResult(false, tag.channel, "");
    return;
  }
  std::string participantId;
  if (const auto participant = parsed.find("participant"); participant != parsed.end() && participant->is_object()) {
    if (const auto id = participant->find("participantId"); id != participant->end() && id->is_string()) {
      participantId = id->get<std::string>();
    }
  }
  KELVO_LOG(LS_INFO) << "[SIGNAL] Join resp, keys : " << keysOf(parsed)
                     << ", participantId length : " << participantId.size();
  target.onJoinResult(!participantId.empty(), tag.channel, participantId);
  if (const auto snapshot = parsed.find("subscriptionSnapshot"); snapshot != parsed.end()) {
    if (snapshot->is_object()) {
      deliverSignalSnapshot(target, *snapshot, kSequenceFromJoin);
    } else {
      KELVO_LOG(LS_ERROR) << "[SIGNAL]handleJoin subscriptionSnapshot is not object, skipped";
    }
  }
  if (const auto customMsg = parsed.find("customMsg"); customMsg != parsed.end() && customMsg->is_string()) {
    if (tag.type == kSignalTagWhiteboard) {
      handleJoinConfig(target, customMsg->get<std::string>());
    }
  }
}

void KelvoSignalResults::handleSubscription(IKelvoSignalTarget& target, const char* entry, const char* resp,
                                            int source) {
  const nlohmann::json parsed = parseChannelJson(resp, entry);
  if (!parsed.is_object()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << entry << " resp is not object";
    return;
  }
  KELVO_LOG(LS_INFO) << "[SIGNAL] " << entry << ", keys : " << keysOf(parsed);
  if (const auto snapshot = parsed.find("subscriptionSnapshot"); snapshot != parsed.end() && snapshot->is_object()) {
    deliverSignalSnapshot(target, *snapshot, source);
  }
}

void KelvoSignalResults::handleJoinConfig(IKelvoSignalTarget& target, const std::string& text) {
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
  if (mode == config.end() || !mode->is_number() || width == config.end() || !boardSide(*width, widthValue) ||
      height == config.end() || !boardSide(*height, heightValue)) {
    KELVO_LOG(LS_WARNING) << "[SIGNAL] handleJoinCfg, board size ignored: mode, width and height must be numbers, "
                          << "the sides integers in [" << kMinBoardSide << ", " << kMaxBoardSide << "]";
    return;
  }
  target.onJoinConfig(widthValue, heightValue);
}

void KelvoSignalResults::handleException(IKelvoSignalTarget& target, const char* resp) {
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
  KELVO_LOG(LS_WARNING) << "[SIGNAL] handleException, code : " << code.substr(0, kMaxLoggedReason)
                        << ", reason : " << reason.substr(0, kMaxLoggedReason);
  target.onException(SignalException{code.c_str(), reason.c_str()});
}

}  // namespace kelvo
