/*
 * Reads the text of a generic request into a ServerRequest. parseGenericRequest checks the path
 * and the body's shape and fills the fields every kind shares. readKindMembers then reads the
 * members of that kind. A member that is missing or of another type gives an empty default, not a
 * failure.
 */
#include "GenericRequest.h"

#include "JsonFields.h"

namespace kelvo::fakeserver {

using nlohmann::json;

namespace {

// Non-string elements are dropped: ["a",1,"b"] gives {"a","b"}. A null array gives an empty list.
std::vector<std::string> stringsOf(const json* array) {
  std::vector<std::string> out;
  if (array == nullptr) return out;
  for (const json& element : *array) {
    if (element.is_string()) out.push_back(element.get<std::string>());
  }
  return out;
}

void readKindMembers(ServerRequest& request, const json& element) {
  switch (request.kind) {
    case RequestKind::Join: request.types = stringsOf(arrayField(element, "subscribeMessageTypes")); break;
    case RequestKind::Clear: {
      request.clearType = stringField(element, "clearType").value_or("");
      request.clearSubType = stringField(element, "clearSubType").value_or("");
      request.messageType = stringField(element, "messageType").value_or("");
      const json* messages = arrayField(element, "messages");
      // A missing or non-array "messages" is kept as JSON null.
      request.messages = messages ? *messages : json(nullptr);
      break;
    }
    case RequestKind::Sync: {
      request.message = stringField(element, "message").value_or("");
      const auto finalState = element.find("finalState");
      // Only a boolean true counts; a missing member or the string "true" gives false.
      request.finalState = finalState != element.end() && finalState->is_boolean() && finalState->get<bool>();
      break;
    }
    case RequestKind::Subscribe:
    case RequestKind::Unsubscribe:
    case RequestKind::Refresh: request.types = stringsOf(arrayField(element, "types")); break;
    // Other kinds carry nothing beyond channel and pid.
    default: break;
  }
}

}  // namespace

std::optional<ServerRequest> parseGenericRequest(const char* path, const char* body, const char* tag) {
  const auto kind = requestKindOfPath(path ? path : "");
  if (!kind || body == nullptr) return std::nullopt;
  // With exceptions off, bad text yields a discarded value, which fails the is_array check below
  // instead of throwing.
  const json parsed = json::parse(body, nullptr, false);
  if (!parsed.is_array() || parsed.size() != 1 || !parsed[0].is_object()) return std::nullopt;
  const json& element = parsed[0];

  ServerRequest request;
  request.kind = *kind;
  request.generic = true;
  request.path = path;
  request.tag = tag ? tag : "";
  request.recordedBody = body;
  const json* base = objectField(element, "request");
  const json empty = json::object();
  // The tag's channel is used when "request" is missing or has no string "channel". Because
  // value_or takes its argument eagerly, the tag is parsed in every case.
  request.channel = stringField(base ? *base : empty, "channel").value_or(parseTagFields(request.tag).channel);
  request.pid = stringField(base ? *base : empty, "pid").value_or("");
  readKindMembers(request, element);
  return request;
}

}  // namespace kelvo::fakeserver
