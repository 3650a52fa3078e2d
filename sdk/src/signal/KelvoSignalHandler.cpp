/*
 * Turns the engine's signalling requests into calls on the host's channel and passes the channel's
 * callbacks back into the engine. Each request logs its head and leases the current channel
 * through channelFor. It then either fills the old fixed request struct or, with the new-api gray
 * flag, sends the generic JSON form through sendGeneric, and guardedRequest turns exceptions into
 * result codes. Each channel callback runs inside guardedEntry and goes to results_ for answers or
 * deliveries_ for unasked data. Both of these share the object lookup the handler itself uses.
 */
#include "signal/KelvoSignalHandler.h"

#include "common/KelvoLog.h"
#include "gray/KelvoGrayConfig.h"
#include "signal/KelvoEngineSignalObjects.h"
#include "signal/SignalJsonText.h"
#include "signal/SignalMessageSummary.h"
#include "signal/SignalRequestBody.h"

#include <exception>

namespace kelvo {

namespace {

// Runs one request; an exception (a text that is not valid UTF-8, or one from the host's channel)
// becomes an error line and a result code instead of leaving the library.
template <class Send>
int guardedRequest(const char* request, Send&& send) {
  try {
    return send();
  } catch (const nlohmann::json::type_error&) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << request << ", a text of the request is not valid UTF-8";
    return kKelvoInvalidParam;
  } catch (const std::exception& error) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << request << " failed : " << error.what();
    return kKelvoFailed;
  }
}

// Runs one sink entry; the host's thread never sees an exception from it.
template <class Body>
void guardedEntry(const char* entry, Body&& body) noexcept {
  // The function is noexcept, so anything escaping would end the process. Every exception kind is
  // caught, including ones not derived from std::exception.
  try {
    body();
    return;
  } catch (const std::exception& error) {
    // Writing the line can throw too; that is swallowed so the noexcept promise holds.
    try {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] " << entry << " failed : " << error.what();
    } catch (...) {
    }
  } catch (...) {
    try {
      KELVO_LOG(LS_ERROR) << "[SIGNAL] " << entry << " failed with an unknown exception";
    } catch (...) {
    }
  }
}

// The base object a builder returned: a JSON object, or a discarded value after an error line.
nlohmann::json baseObject(const KLString& base, const char* request) {
  // The parsed value owns its own data, so the caller can drop the KLString as soon as this
  // returns.
  nlohmann::json parsed = parseChannelJson(base.data, request);
  if (!parsed.is_object()) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << request << ", base request is not a JSON object";
    // A discarded value is the failure mark that sendGeneric tests with is_discarded.
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  return parsed;
}

enum class BaseBuilder { kJoin, kSync, kLeave };

KLString buildBase(IKelvoSignalChannel& channel, BaseBuilder builder, const SignalTag& tag) {
  // param points into tag's strings, so tag must outlive the builder call. Only channel and pid
  // reach the builders.
  const SignalRequestBaseParam param{tag.channel.c_str(), tag.pid.c_str()};
  switch (builder) {
    case BaseBuilder::kJoin:
      return channel.buildJoinRequest(&param);
    case BaseBuilder::kLeave:
      return channel.buildLeaveRequest(&param);
    case BaseBuilder::kSync:
    // Any value not matched above also falls to the sync builder.
    default:
      return channel.buildSyncRequest(&param);
  }
}

// The generic form: the tag names the path, the builder's object becomes the body's "request"
// and the body goes out as a one-element array with the request's own members.
int sendGeneric(IKelvoSignalChannel& channel, const char* request, const char* path, BaseBuilder builder,
                SignalTag& tag, nlohmann::json members) {
  // Setting api here makes the tag text sent below name the path. The public methods take their
  // tag by value, so the engine's own tag is not changed.
  tag.api = path;
  nlohmann::json base;
  {
    const KLString built = buildBase(channel, builder, tag);
    base = baseObject(built, request);
  }
  if (base.is_discarded()) {
    return kKelvoFailed;
  }
  // base and members are moved in, so neither is used after this call.
  const std::string body = genericRequestBody(std::move(base), std::move(members));
  const std::string tagText = tag.toJson();
  // The channel's own result code is returned as the request's result.
  return channel.request(path, body.c_str(), tagText.c_str());
}

// The start of a request line: "[SIGNAL][<identity>]<request>, channel : <channel>".
struct RequestHead {
  // Both members refer to the caller's data and are meant only for the log statement that builds
  // the head.
  const SignalTag& tag;
  const char* request;
};

std::ostream& operator<<(std::ostream& line, const RequestHead& head) {
  return line << "[SIGNAL][" << head.tag.identity << "]" << head.request << ", channel : " << head.tag.channel;
}

// The message part of a sync line: ", messageId : <id>, type : <type>". The text is scanned only
// when the line is written, so a sync whose line is not logged pays nothing for it.
struct MessageSummaryText {
  const std::string& message;
};

std::ostream& operator<<(std::ostream& line, const MessageSummaryText& part) {
  const SignalMessageSummary summary = summarizeMessage(part.message);
  return line << ", messageId : " << summary.id << ", type : " << summary.type;
}

}  // namespace

// This constructor reads both gray flags once here and builds the engine lookup that the other
// constructor then shares out.
KelvoSignalHandler::KelvoSignalHandler(KelvoEngineImpl* owner)
    : KelvoSignalHandler(std::make_shared<KelvoEngineSignalObjects>(owner),
                         KelvoGrayConfig::instance().getBoolValue(kGraySignalNewApi, false),
                         KelvoGrayConfig::instance().getBoolValue(kGrayTavrix, false)) {}

// The same lookup object goes to the handler, results_ and deliveries_, so requests and callbacks
// resolve objects the same way.
KelvoSignalHandler::KelvoSignalHandler(std::shared_ptr<IKelvoSignalObjects> objects, bool useNewApi, bool isTavrix)
    : useNewApi_(useNewApi), isTavrix_(isTavrix), objects_(objects), results_(objects), deliveries_(objects) {
  KELVO_LOG(LS_INFO) << "[SIGNAL] KelvoSignalHandler() use_new_api : " << useNewApi_ << " is_tavrix : " << isTavrix_;
}

KelvoSignalHandler::~KelvoSignalHandler() {
  KELVO_LOG(LS_INFO) << "[SIGNAL] ~KelvoSignalHandler()";
}

int32_t KelvoSignalHandler::findTypeByChannel(const std::string& channelId, std::string& identity) {
  // Without a lookup there is no object, reported as -1 like an unknown channel.
  return objects_ != nullptr ? objects_->findTypeByChannel(channelId, identity) : -1;
}

IKelvoSignalChannel* KelvoSignalHandler::setSignalChannel(IKelvoSignalChannel* channel) {
  KELVO_LOG(LS_INFO) << "[SIGNAL] setSignalChannel : " << static_cast<const void*>(channel);
  // replace hands back the channel that was set before, which the caller gets as the return value.
  return channels_.replace(channel);
}

IKelvoSignalChannel* KelvoSignalHandler::channel() { return channels_.current(); }

KelvoChannelUse::Lease KelvoSignalHandler::channelFor(const char* request) {
  // The lease is held for the whole request. An empty lease is only logged here, and each caller
  // checks it and returns kKelvoFailed.
  KelvoChannelUse::Lease lease(channels_);
  if (!lease) {
    KELVO_LOG(LS_ERROR) << "[SIGNAL] " << request << ", signal channel is nullptr!!!";
  }
  return lease;
}

int KelvoSignalHandler::join(SignalTag tag, const std::string& types, const std::string& customizationParticipantId) {
  KELVO_LOG(LS_INFO) << RequestHead{tag, "join"} << ", types : " << types;
  // The lambda captures by reference, so the body works on join's own copy of tag and its strings
  // within this call.
  return guardedRequest("join", [&]() -> int {
    const KelvoChannelUse::Lease channel = channelFor("join");
    if (!channel) {
      return kKelvoFailed;
    }
    // With the new api, join sends the participant id and the subscribed types beside the join
    // builder's object. types goes through jsonArrayOrEmpty, as every types or messages text does.
    if (useNewApi_) {
      return sendGeneric(*channel, "join", kSignalJoinPath, BaseBuilder::kJoin, tag,
                         {{"customizationParticipantId", customizationParticipantId},
                          {"subscribeMessageTypes", jsonArrayOrEmpty(types)}});
    }
    // tagText must live until join returns, because req holds only pointers into it and into the
    // other strings.
    const std::string tagText = tag.toJson();
    const SignalJoinReq req{tagText.c_str(), tag.channel.c_str(), customizationParticipantId.c_str(), types.c_str()};
    return channel->join(&req);
  });
}

int KelvoSignalHandler::leave(SignalTag tag, int32_t reason) {
  KELVO_LOG(LS_INFO) << RequestHead{tag, "leave"} << ", reason : " << reason;
  return guardedRequest("leave", [&]() -> int {
    const KelvoChannelUse::Lease channel = channelFor("leave");
    if (!channel) {
      return kKelvoFailed;
    }
    if (useNewApi_) {
      // Leave sends no members of its own, only the leave builder's object.
      return sendGeneric(*channel, "leave", kSignalLeavePath, BaseBuilder::kLeave, tag, nlohmann::json::object());
    }
    const std::string tagText = tag.toJson();
    const SignalBasicReq req{tagText.c_str(), tag.channel.c_str(), tag.pid.c_str()};
    return channel->leave(&req);
  });
}

int KelvoSignalHandler::clear(SignalTag tag, int32_t clearType, int32_t clearSubType, const std::string& messageType,
                              const std::string& id, const std::string& messages) {
  KELVO_LOG(LS_INFO) << RequestHead{tag, "clear"} << ", clearType : " << clearType << ", clearSubType : "
                     << clearSubType << ", messageType : " << messageType << ", messages length : " << messages.size();
  return guardedRequest("clear", [&]() -> int {
    const KelvoChannelUse::Lease channel = channelFor("clear");
    if (!channel) {
      return kKelvoFailed;
    }
    // This is set before the branch, so both the generic tag text and the old tag text carry the
    // clear type.
    tag.clearType = clearType;
    if (useNewApi_) {
      // Clear's base object comes from the join builder, and both clear types go out as names from
      // clearTypeName rather than numbers.
      return sendGeneric(*channel, "clear", kSignalClearPath, BaseBuilder::kJoin, tag,
                         {{"clearType", clearTypeName(clearType)},
                          {"clearSubType", clearTypeName(clearSubType)},
                          {"messageType", messageType},
                          {"messages", jsonArrayOrEmpty(messages)}});
    }
    const std::string tagText = tag.toJson();
    // The old form also passes id, which the new form does not send.
    const SignalClearReq req{tagText.c_str(),    tag.channel.c_str(),         clearTypeName(clearType),
                             messageType.c_str(), messages.c_str(), clearTypeName(clearSubType), id.c_str()};
    return channel->clear(&req);
  });
}

int KelvoSignalHandler::sync(SignalTag tag, const std::string& message, bool finalState) {
  // Only the message's summary and length are logged, never the message text.
  KELVO_LOG(LS_INFO) << RequestHead{tag, "sync"} << MessageSummaryText{message} << ", length : " << message.size()
                     << ", finalState: " << finalState;
  return guardedRequest("sync", [&]() -> int {
    const KelvoChannelUse::Lease channel = channelFor("sync");
    if (!channel) {
      return kKelvoFailed;
    }
    if (useNewApi_) {
      return sendGeneric(*channel, "sync", kSignalSyncPath, BaseBuilder::kSync, tag,
                         {{"message", message}, {"finalState", finalState}});
    }
    const std::string tagText = tag.toJson();
    const SignalSyncReq req{tagText.c_str(), tag.channel.c_str(), tag.pid.c_str(), message.c_str(), finalState};
    return channel->sync(&req);
  });
}

int KelvoSignalHandler::subscribe(SignalTag tag, const std::string& types) {
  return sendSubscription(std::move(tag), types, SignalRequestKind::kSubscribe);
}

int KelvoSignalHandler::unsubscribe(SignalTag tag, const std::string& types) {
  return sendSubscription(std::move(tag), types, SignalRequestKind::kUnsubscribe);
}

int KelvoSignalHandler::refreshSubscription(SignalTag tag, const std::string& types) {
  return sendSubscription(std::move(tag), types, SignalRequestKind::kRefresh);
}

int KelvoSignalHandler::sendSubscription(SignalTag tag, const std::string& types, SignalRequestKind kind) {
  const char* request = signalRequestKindName(kind);
  // Anything other than subscribe or unsubscribe takes the refresh path, matching the switch
  // below.
  const char* path = kind == SignalRequestKind::kSubscribe     ? kSignalSubscribePath
                     : kind == SignalRequestKind::kUnsubscribe ? kSignalUnsubscribePath
                                                               : kSignalRefreshPath;
  KELVO_LOG(LS_INFO) << RequestHead{tag, request} << ", types : " << types;
  return guardedRequest(request, [&]() -> int {
    const KelvoChannelUse::Lease channel = channelFor(request);
    if (!channel) {
      return kKelvoFailed;
    }
    if (useNewApi_) {
      // All three subscription kinds build their base with the sync builder.
      return sendGeneric(*channel, request, path, BaseBuilder::kSync, tag, {{"types", jsonArrayOrEmpty(types)}});
    }
    const std::string tagText = tag.toJson();
    const SignalSubscribeReq req{tagText.c_str(), tag.channel.c_str(), tag.pid.c_str(), types.c_str()};
    switch (kind) {
      case SignalRequestKind::kSubscribe:
        return channel->subscribe(&req);
      case SignalRequestKind::kUnsubscribe:
        return channel->unsubscribe(&req);
      case SignalRequestKind::kRefresh:
      default:
        return channel->refreshSubscription(&req);
    }
  });
}

int KelvoSignalHandler::sendEventTracking(SignalTag tag, const std::string& log) {
  KELVO_LOG(LS_INFO) << RequestHead{tag, "sendEventTracking"} << ", log length : " << log.size();
  return guardedRequest("sendEventTracking", [&]() -> int {
    const KelvoChannelUse::Lease channel = channelFor("sendEventTracking");
    if (!channel) {
      return kKelvoFailed;
    }
    // This request has no generic form. With either api it goes through the channel's own call,
    // with its tag naming kSignalEventTrackingApi.
    tag.api = kSignalEventTrackingApi;
    const std::string tagText = tag.toJson();
    const SignalEventTrackingReq req{tagText.c_str(), tag.channel.c_str(), log.c_str()};
    return channel->sendEventTracking(&req);
  });
}

int KelvoSignalHandler::stop(SignalTag tag) {
  KELVO_LOG(LS_INFO) << RequestHead{tag, "stop"};
  return guardedRequest("stop", [&]() -> int {
    const KelvoChannelUse::Lease channel = channelFor("stop");
    if (!channel) {
      return kKelvoFailed;
    }
    // The channel is leased and checked first, so without a channel stop still answers
    // kKelvoFailed rather than kKelvoNotImplemented.
    if (useNewApi_) {
      return kKelvoNotImplemented;
    }
    const std::string tagText = tag.toJson();
    const SignalBasicReq req{tagText.c_str(), tag.channel.c_str(), tag.pid.c_str()};
    return channel->stop(&req);
  });
}

int KelvoSignalHandler::sendCmdData(SignalTag tag, const std::string& to, const std::string& cmd,
                                    const std::string& data) {
  KELVO_LOG(LS_INFO) << RequestHead{tag, "sendCmdData"} << ", cmd length : " << cmd.size()
                     << ", data length : " << data.size();
  return sendCommand(std::move(tag), "sendCmdData", to.c_str(), cmd, data);
}

int KelvoSignalHandler::broadcastCmdData(SignalTag tag, const std::string& cmd, const std::string& data) {
  KELVO_LOG(LS_INFO) << RequestHead{tag, "broadcastCmdData"} << ", cmd length : " << cmd.size()
                     << ", data length : " << data.size();
  // A null recipient is what makes sendCommand broadcast instead of send.
  return sendCommand(std::move(tag), "broadcastCmdData", nullptr, cmd, data);
}

int KelvoSignalHandler::sendCommand(SignalTag tag, const char* request, const char* to, const std::string& cmd,
                                    const std::string& data) {
  return guardedRequest(request, [&]() -> int {
    const KelvoChannelUse::Lease channel = channelFor(request);
    if (!channel) {
      return kKelvoFailed;
    }
    if (useNewApi_) {
      // As with stop, the new api has no command form.
      return kKelvoNotImplemented;
    }
    const std::string tagText = tag.toJson();
    // to is passed through as given, null for a broadcast, and the last field is always 0 here.
    const SignalCmdReq req{tagText.c_str(), tag.channel.c_str(), tag.pid.c_str(), to, cmd.c_str(), data.c_str(), 0};
    return to != nullptr ? channel->sendCmdData(&req) : channel->broadcastCmdData(&req);
  });
}

void KelvoSignalHandler::onJoinResult(bool success, const char* tag, const char* resp) {
  // Each answer callback hands its raw tag and response texts unchanged to results_, which does
  // the parsing and routing.
  guardedEntry("onJoinResult", [&] { results_.onJoinResult(success, tag, resp); });
}
void KelvoSignalHandler::onLeaveResult(bool success, const char* tag, const char* resp) {
  guardedEntry("onLeaveResult", [&] { results_.onLeaveResult(success, tag, resp); });
}
void KelvoSignalHandler::onClearResult(bool success, const char* tag, const char* resp) {
  guardedEntry("onClearResult", [&] { results_.onClearResult(success, tag, resp); });
}
void KelvoSignalHandler::onSyncResult(bool success, const char* tag, const char* resp) {
  guardedEntry("onSyncResult", [&] { results_.onSyncResult(success, tag, resp); });
}
void KelvoSignalHandler::onSubscribeResult(bool success, const char* tag, const char* resp) {
  guardedEntry("onSubscribeResult", [&] { results_.onSubscribeResult(success, tag, resp); });
}
void KelvoSignalHandler::onUnSubscribeResult(bool success, const char* tag, const char* resp) {
  guardedEntry("onUnSubscribeResult", [&] { results_.onUnSubscribeResult(success, tag, resp); });
}
void KelvoSignalHandler::onRefreshSubscriptionResult(bool success, const char* tag, const char* resp) {
  guardedEntry("onRefreshSubscriptionResult", [&] { results_.onRefreshSubscriptionResult(success, tag, resp); });
}
void KelvoSignalHandler::onRequestResult(bool success, const char* tag, const char* resp) {
  guardedEntry("onRequestResult", [&] { results_.onRequestResult(success, tag, resp); });
}
void KelvoSignalHandler::onStopResult(bool success, const char* tag, const char* resp) {
  guardedEntry("onStopResult", [&] { results_.onStopResult(success, tag, resp); });
}
// Unasked deliveries go to deliveries_ under the same guard as the answers.
void KelvoSignalHandler::onMessagePushRecv(const char* data) {
  guardedEntry("onMessagePushRecv", [&] { deliveries_.onMessagePushRecv(data); });
}
void KelvoSignalHandler::onUserInfoUpdate(const char* tag, const KelvoUserInfo* items, size_t count) {
  guardedEntry("onUserInfoUpdate", [&] { deliveries_.onUserInfoUpdate(tag, items, count); });
}
// Status notices are passed on even though deliveries_ only logs them.
void KelvoSignalHandler::onStatusSync(const char* tag) {
  guardedEntry("onStatusSync", [&] { deliveries_.onStatusSync(tag); });
}
void KelvoSignalHandler::onDataRecv(const char* tag, const char* data, size_t len) {
  guardedEntry("onDataRecv", [&] { deliveries_.onDataRecv(tag, data, len); });
}
void KelvoSignalHandler::onCmdRecv(const char* tag, const char* from, const char* cmd, size_t cmdLen,
                                   const char* data, size_t dataLen) {
  guardedEntry("onCmdRecv", [&] { deliveries_.onCmdRecv(tag, from, cmd, cmdLen, data, dataLen); });
}
// reqId and result are passed on as given, and deliveries_ turns result 0 into success.
void KelvoSignalHandler::onSendCmdResult(const char* tag, const char* data, size_t len, uint32_t reqId, int result) {
  guardedEntry("onSendCmdResult", [&] { deliveries_.onSendCmdResult(tag, data, len, reqId, result); });
}

}  // namespace kelvo
