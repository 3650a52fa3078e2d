/*
 * Converts each classic request struct the channel receives into a ServerRequest for the fake
 * server. base fills tag, channel and pid; each reader copies its kind's fields into typed
 * members; finish stores the compact JSON text of the raw fields as recordedBody. A null char
 * pointer becomes an empty string in the typed fields but JSON null in the recorded body, so the
 * record still tells a missing field from an empty one. A null request gives std::nullopt and
 * nothing is read.
 */
#include "ClassicRequests.h"

#include "JsonFields.h"

namespace kelvo::fakeserver {

using nlohmann::json;

namespace {

// Null becomes "" because constructing a std::string from a null pointer is undefined.
std::string textOf(const char* text) { return text ? text : ""; }

// Keeps null distinct from "" in recorded bodies: nullptr gives null, while "" gives "".
json textOrNull(const char* text) { return text ? json(text) : json(nullptr); }

// Callers pass nullptr as pid when their struct has none (join, clear, event tracking), which
// leaves pid empty.
ServerRequest base(RequestKind kind, const char* tag, const char* channel, const char* pid) {
  ServerRequest request;
  request.kind = kind;
  request.tag = textOf(tag);
  request.channel = textOf(channel);
  request.pid = textOf(pid);
  return request;
}

// nlohmann::json objects keep their keys sorted, so the recorded text lists fields alphabetically,
// not in the order written below.
void finish(ServerRequest& request, const json& fields) { request.recordedBody = compactText(fields); }

}  // namespace

std::optional<ServerRequest> requestOf(const SignalJoinReq* req) {
  if (req == nullptr) return std::nullopt;
  // Join has no pid; customizationParticipantId is only recorded and is never copied into
  // request.pid.
  ServerRequest request = base(RequestKind::Join, req->tag, req->channel, nullptr);
  // A null types string reaches stringArrayOf as "".
  request.types = stringArrayOf(textOf(req->types));
  finish(request, json{{"channel", textOrNull(req->channel)},
                       {"customizationParticipantId", textOrNull(req->customizationParticipantId)},
                       {"types", textOrNull(req->types)}});
  return request;
}

// Leave and stop share SignalBasicReq, so the caller supplies the kind.
std::optional<ServerRequest> requestOf(RequestKind kind, const SignalBasicReq* req) {
  if (req == nullptr) return std::nullopt;
  ServerRequest request = base(kind, req->tag, req->channel, req->pid);
  finish(request, json{{"channel", textOrNull(req->channel)}, {"pid", textOrNull(req->pid)}});
  return request;
}

std::optional<ServerRequest> requestOf(const SignalClearReq* req) {
  if (req == nullptr) return std::nullopt;
  ServerRequest request = base(RequestKind::Clear, req->tag, req->channel, nullptr);
  request.clearType = textOf(req->clearType);
  request.clearSubType = textOf(req->clearSubType);
  request.messageType = textOf(req->messageType);
  // The parse does not throw. Null or malformed text yields a discarded value, which is not an
  // array, so messages becomes null; valid JSON that is not an array, such as an object, becomes
  // null as well.
  request.messages = json::parse(textOf(req->messages), nullptr, false);
  if (!request.messages.is_array()) request.messages = nullptr;
  finish(request, json{{"channel", textOrNull(req->channel)},
                       {"clearType", textOrNull(req->clearType)},
                       {"messageType", textOrNull(req->messageType)},
                       {"messages", textOrNull(req->messages)},
                       {"clearSubType", textOrNull(req->clearSubType)},
                       {"id", textOrNull(req->id)}});
  return request;
}

std::optional<ServerRequest> requestOf(const SignalSyncReq* req) {
  if (req == nullptr) return std::nullopt;
  ServerRequest request = base(RequestKind::Sync, req->tag, req->channel, req->pid);
  request.message = textOf(req->message);
  request.finalState = req->finalState;
  finish(request, json{{"channel", textOrNull(req->channel)},
                       {"pid", textOrNull(req->pid)},
                       {"message", textOrNull(req->message)},
                       {"finalState", req->finalState}});
  return request;
}

// Subscribe, unsubscribe and refresh share this struct, so the kind comes from the caller.
std::optional<ServerRequest> requestOf(RequestKind kind, const SignalSubscribeReq* req) {
  if (req == nullptr) return std::nullopt;
  ServerRequest request = base(kind, req->tag, req->channel, req->pid);
  request.types = stringArrayOf(textOf(req->types));
  finish(request, json{{"channel", textOrNull(req->channel)},
                       {"pid", textOrNull(req->pid)},
                       {"types", textOrNull(req->types)}});
  return request;
}

std::optional<ServerRequest> requestOf(const SignalEventTrackingReq* req) {
  if (req == nullptr) return std::nullopt;
  ServerRequest request = base(RequestKind::EventTracking, req->tag, req->channel, nullptr);
  request.log = textOf(req->log);
  finish(request, json{{"channel", textOrNull(req->channel)}, {"log", textOrNull(req->log)}});
  return request;
}

std::optional<ServerRequest> requestOf(RequestKind kind, const SignalCmdReq* req) {
  if (req == nullptr) return std::nullopt;
  ServerRequest request = base(kind, req->tag, req->channel, req->pid);
  // A null to leaves request.to at its default rather than setting it to "", unlike cmd and data.
  if (req->to != nullptr) request.to = req->to;
  request.cmd = textOf(req->cmd);
  request.data = textOf(req->data);
  finish(request, json{{"channel", textOrNull(req->channel)},
                       {"pid", textOrNull(req->pid)},
                       {"to", textOrNull(req->to)},
                       {"cmd", textOrNull(req->cmd)},
                       {"data", textOrNull(req->data)},
                       {"reserved", req->reserved}});
  return request;
}

}  // namespace kelvo::fakeserver
