/*
 * Turns each ServerRequest into an Outcome, a return code plus the deliveries to send, after
 * updating the participant registry, the signal history or the event log. process dispatches on
 * the kind. Apart from event tracking and a join with an empty channel, each request yields a
 * result delivery to its sender; sync, clear and commands also add deliveries to other
 * participants of the channel. The tag is parsed with parseTagFields to find the sender's joined
 * object, while the raw tag text is echoed back in results.
 */
#include "RequestProcessor.h"

#include "ClearList.h"
#include "MessageEnvelope.h"

namespace kelvo::fakeserver {

namespace {

constexpr const char* kEmptyResp = "{}";

// Matches on endpoint and tag identity and type but not channel, since callers only pass
// participants of the request's channel.
bool isSenderObject(const Participant& p, const Sender& sender, const TagFields& tag) {
  return p.endpoint == sender.endpoint && p.identity == tag.identity && p.type == tag.type;
}

// Any other name besides "specific" gives no class, so clear then removes nothing from history but
// still answers and pushes.
std::optional<ClearClass> clearClassOf(const std::string& name) {
  if (name == "all") return ClearClass::All;
  if (name == "others") return ClearClass::Others;
  if (name == "self") return ClearClass::Self;
  return std::nullopt;
}

}  // namespace

// Generic requests all answer in one slot; classic ones use a per-kind slot, with SendCmd,
// BroadcastCmd and EventTracking sharing SendCmdResult.
SinkSlot resultSlot(RequestKind kind, bool generic) {
  if (generic) return SinkSlot::RequestResult;
  switch (kind) {
    case RequestKind::Join: return SinkSlot::JoinResult;
    case RequestKind::Leave: return SinkSlot::LeaveResult;
    case RequestKind::Clear: return SinkSlot::ClearResult;
    case RequestKind::Sync: return SinkSlot::SyncResult;
    case RequestKind::Subscribe: return SinkSlot::SubscribeResult;
    case RequestKind::Unsubscribe: return SinkSlot::UnSubscribeResult;
    case RequestKind::Refresh: return SinkSlot::RefreshSubscriptionResult;
    case RequestKind::Stop: return SinkSlot::StopResult;
    default: return SinkSlot::SendCmdResult;
  }
}

// The result goes to the sender's endpoint with the request's raw tag, and answers records the
// kind of the request.
Delivery resultDelivery(const ServerRequest& request, const Sender& sender, bool success, std::string resp) {
  Delivery d;
  d.endpoint = sender.endpoint;
  d.slot = resultSlot(request.kind, request.generic);
  d.success = success;
  d.tag = request.tag;
  d.text = std::move(resp);
  d.answers = request.kind;
  return d;
}

Outcome RequestProcessor::process(const ServerRequest& request, const Sender& sender) {
  switch (request.kind) {
    case RequestKind::Join: return join(request, sender);
    // Stop is handled as a leave of the tagged object.
    case RequestKind::Leave:
    case RequestKind::Stop: return leave(request, sender);
    case RequestKind::Sync: return sync(request, sender);
    case RequestKind::Clear: return clear(request, sender);
    case RequestKind::Subscribe:
    case RequestKind::Unsubscribe:
    case RequestKind::Refresh: return subscription(request, sender);
    case RequestKind::SendCmd: return sendCmd(request, sender);
    case RequestKind::BroadcastCmd: return broadcastCmd(request, sender);
    case RequestKind::EventTracking: return track(request);
  }
  // Reached only for a value outside the enumerators, since every case returns.
  return Outcome{kMalformedRequest, {}};
}

Outcome RequestProcessor::fail(const ServerRequest& request, const Sender& sender, const std::string& code,
                               const std::string& reason) const {
  Outcome out;
  // Event tracking has no result, so a forced failure delivers nothing.
  if (request.kind == RequestKind::EventTracking) return out;
  if (request.kind == RequestKind::SendCmd || request.kind == RequestKind::BroadcastCmd) {
    // Commands fail through a command result with reqId 0 and result -1, not a failure text;
    // unlike sendCmd and broadcastCmd this does not advance nextReqId_.
    out.deliveries.push_back(cmdResult(request, sender, 0, -1));
    return out;
  }
  out.deliveries.push_back(resultDelivery(request, sender, false, failureText(code, reason)));
  return out;
}

// A type with no history yields an empty list and sequence 0, so each requested type appears in
// both maps.
Snapshot RequestProcessor::snapshotOf(const std::string& channel, const std::set<std::string>& types) const {
  Snapshot snapshot;
  for (const std::string& type : types) {
    snapshot.messages[type] = history_.messages(channel, type);
    snapshot.finalSequences[type] = history_.currentSequence(channel, type);
  }
  return snapshot;
}

Outcome RequestProcessor::join(const ServerRequest& request, const Sender& sender) {
  // The channel is checked before add, so an empty channel leaves the registry untouched and
  // returns no deliveries.
  if (request.channel.empty()) return Outcome{kEmptyChannel, {}};
  // add replaces an earlier join of the same object, so a rejoin gets a new pid and its types are
  // reset to those of this request.
  const Participant& joined = participants_.add(sender.endpoint, sender.user, request.channel,
                                                parseTagFields(request.tag), request.tag, request.types);
  std::optional<std::string> customMsg;
  if (options_.boardSize) customMsg = boardSizeText(options_.boardSize->first, options_.boardSize->second);
  Outcome out;
  // The snapshot covers the joined participant's types; the result is pushed before the extras, so
  // it comes first in the deliveries.
  out.deliveries.push_back(
      resultDelivery(request, sender, true, joinResponseText(joined.pid, snapshotOf(joined.channel, joined.types),
                                                             customMsg)));
  addJoinExtras(joined, out.deliveries);
  return out;
}

void RequestProcessor::addJoinExtras(const Participant& joined, std::vector<Delivery>& out) const {
  // The snapshot end goes only to the joining participant, addressed with its join tag.
  if (options_.tavrix) {
    Delivery end;
    end.endpoint = joined.endpoint;
    end.slot = SinkSlot::DataRecv;
    end.tag = joined.joinTag;
    end.text = snapshotEndText();
    out.push_back(std::move(end));
  }
  if (!options_.userInfoOnJoin) return;
  // inChannel includes the new participant. Example: with A and B in the channel, each gets one
  // UserInfoUpdate listing [A, B] in registry order; a user joined twice is listed twice.
  const std::vector<Participant> inChannel = participants_.inChannel(joined.channel);
  std::vector<std::string> userIds;
  for (const Participant& p : inChannel) userIds.push_back(p.user.userId);
  for (const Participant& p : inChannel) {
    Delivery info;
    info.endpoint = p.endpoint;
    info.slot = SinkSlot::UserInfoUpdate;
    info.tag = p.joinTag;
    info.userIds = userIds;
    out.push_back(std::move(info));
  }
}

Outcome RequestProcessor::leave(const ServerRequest& request, const Sender& sender) {
  // Leave succeeds even when no matching participant existed, since remove's result is ignored.
  participants_.remove(sender.endpoint, request.channel, parseTagFields(request.tag));
  return Outcome{0, {resultDelivery(request, sender, true, kEmptyResp)}};
}

template <typename Wants>
void RequestProcessor::pushToChannel(const ServerRequest& request, const Sender& sender, const std::string& text,
                                     Wants wants, std::vector<Delivery>& out) const {
  // Tag fields are parsed once, to recognize the sender's own object.
  const TagFields tag = parseTagFields(request.tag);
  for (const Participant& p : participants_.inChannel(request.channel)) {
    if (!wants(p)) continue;
    // With echoToSender off only the sender's own object is skipped; another object joined through
    // the same endpoint still receives the push.
    if (!options_.echoToSender && isSenderObject(p, sender, tag)) continue;
    Delivery push;
    push.endpoint = p.endpoint;
    // Pushes carry the recipient's pid but no tag.
    push.slot = SinkSlot::MessagePushRecv;
    push.text = text;
    push.pid = p.pid;
    out.push_back(std::move(push));
  }
}

Outcome RequestProcessor::sync(const ServerRequest& request, const Sender& sender) {
  const auto envelope = parseMessageEnvelope(request.message);
  // A message without type or identity gets a failure result with code 0; no sequence is taken and
  // nothing is pushed.
  if (!envelope) {
    return Outcome{0, {resultDelivery(request, sender, false,
                                      failureText("invalid_message", "message has no type or identity"))}};
  }
  // The sequence is taken even for autoDelete messages. Example: a kept message at 1, then a
  // transient one at 2, and a later join reports sequence 2 with one message.
  const int64_t sequence = history_.nextSequence(request.channel, envelope->type);
  // keep replaces an earlier message with the same identity, so history holds its latest text
  // under the new sequence.
  if (!envelope->autoDelete) history_.keep(request.channel, envelope->type, envelope->identity, request.message, sequence);
  Outcome out;
  out.deliveries.push_back(resultDelivery(request, sender, true, kEmptyResp));
  const std::string push = syncPushText(request.channel, envelope->type, request.message, sequence);
  // Only participants subscribed to the message's type receive the push.
  pushToChannel(request, sender, push, [&](const Participant& p) { return p.types.count(envelope->type) > 0; },
                out.deliveries);
  return out;
}

Outcome RequestProcessor::clear(const ServerRequest& request, const Sender& sender) {
  // The push echoes the names as sent and names the sender as operator; cleared stays empty unless
  // the type is "specific".
  ClearPush push{request.channel, request.clearType, request.clearSubType, request.messageType, sender.user, {}};
  if (request.clearType == "specific") {
    push.cleared = parseClearList(request.messages);
    // The listed ids are pushed whether or not they were in history.
    history_.removeIds(request.channel, request.messageType, push.cleared);
  } else if (const auto cls = clearClassOf(request.clearType)) {
    history_.removeByClass(request.channel, request.messageType, *cls, sender.user);
  }
  Outcome out;
  out.deliveries.push_back(resultDelivery(request, sender, true, kEmptyResp));
  // Clear pushes go to every participant of the channel whatever types it subscribed, still
  // subject to echoToSender.
  pushToChannel(request, sender, clearPushText(push), [](const Participant&) { return true; }, out.deliveries);
  return out;
}

Outcome RequestProcessor::subscription(const ServerRequest& request, const Sender& sender) {
  // Without a matching join the types are left alone, yet the request still succeeds and gets its
  // response.
  Participant* p = participants_.find(sender.endpoint, request.channel, parseTagFields(request.tag));
  const std::set<std::string> requested(request.types.begin(), request.types.end());
  if (p != nullptr && request.kind == RequestKind::Subscribe) p->types.insert(requested.begin(), requested.end());
  if (p != nullptr && request.kind == RequestKind::Unsubscribe) {
    for (const std::string& type : requested) p->types.erase(type);
  }
  // Subscribe and refresh answer with a snapshot of only the requested types, not of all the
  // participant's types; refresh changes no subscription.
  const std::string resp = request.kind == RequestKind::Unsubscribe
                               ? std::string(kEmptyResp)
                               : subscriptionResponseText(snapshotOf(request.channel, requested));
  return Outcome{0, {resultDelivery(request, sender, true, resp)}};
}

Delivery RequestProcessor::cmdResult(const ServerRequest& request, const Sender& sender, uint32_t reqId,
                                     int result) const {
  Delivery d;
  d.endpoint = sender.endpoint;
  d.slot = SinkSlot::SendCmdResult;
  d.tag = request.tag;
  // The result echoes the command data.
  d.text = request.data;
  d.reqId = reqId;
  d.result = result;
  d.answers = request.kind;
  return d;
}

namespace {

Delivery cmdDelivery(const Participant& target, const ServerRequest& request) {
  Delivery d;
  d.endpoint = target.endpoint;
  d.slot = SinkSlot::CmdRecv;
  d.tag = target.joinTag;
  // from is the pid named in the request, not one looked up for the sender.
  d.from = request.pid;
  d.cmd = request.cmd;
  d.text = request.data;
  return d;
}

}  // namespace

Outcome RequestProcessor::sendCmd(const ServerRequest& request, const Sender& sender) {
  Outcome out;
  // A missing to or an unknown pid gives result -1 with no delivery; the request id advances
  // either way.
  const Participant* target = request.to ? participants_.findPid(*request.to) : nullptr;
  if (target != nullptr) out.deliveries.push_back(cmdDelivery(*target, request));
  out.deliveries.push_back(cmdResult(request, sender, nextReqId_++, target != nullptr ? 0 : -1));
  return out;
}

Outcome RequestProcessor::broadcastCmd(const ServerRequest& request, const Sender& sender) {
  Outcome out;
  const TagFields tag = parseTagFields(request.tag);
  for (const Participant& p : participants_.inChannel(request.channel)) {
    // Skips the sender's object and the pid named in the request; other objects of the same
    // endpoint still receive the command.
    if (isSenderObject(p, sender, tag) || p.pid == request.pid) continue;
    out.deliveries.push_back(cmdDelivery(p, request));
  }
  // The result is 0 even when no participant received the command.
  out.deliveries.push_back(cmdResult(request, sender, nextReqId_++, 0));
  return out;
}

Outcome RequestProcessor::track(const ServerRequest& request) {
  // Tracking only logs; the empty Outcome has code 0 and no deliveries.
  events_.push_back(TrackedEvent{request.tag, request.channel, request.log});
  return Outcome{};
}

}  // namespace kelvo::fakeserver
