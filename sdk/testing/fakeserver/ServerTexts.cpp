/*
 * Builds each text as an nlohmann::json value and serializes it with compactText. Pushes wrap
 * their body as an embedded string rather than a nested object, and the snapshot does the same
 * with its messages. Results, pushes and the builder texts share the json helpers here so their
 * layouts stay consistent.
 */
#include "ServerTexts.h"

#include "ClearList.h"
#include "JsonFields.h"

namespace kelvo::fakeserver {

using nlohmann::json;

namespace {

// The body is serialized first and stored as a string under "body", so a receiver has to parse the
// push twice.
std::string pushText(const std::string& channel, const char* pushType, const json& body) {
  return compactText(json{{"body", compactText(body)}, {"channelId", channel}, {"pushType", pushType}});
}

}  // namespace

json snapshotJson(const Snapshot& snapshot) {
  json messages = json::object();
  for (const auto& [type, texts] : snapshot.messages) messages[type] = texts;
  json sequences = json::object();
  for (const auto& [type, sequence] : snapshot.finalSequences) sequences[type] = sequence;
  // "messages" is likewise a string holding the object of type to text array, while
  // "finalSequences" stays an object of type to number.
  return json{{"finalSequences", sequences}, {"messages", compactText(messages)}};
}

std::string joinResponseText(const std::string& pid, const Snapshot& snapshot,
                             const std::optional<std::string>& customMsg) {
  json resp{{"participant", {{"participantId", pid}}}, {"subscriptionSnapshot", snapshotJson(snapshot)}};
  // customMsg is itself a text, so the board size appears as an escaped string inside the
  // response.
  if (customMsg) resp["customMsg"] = *customMsg;
  return compactText(resp);
}

std::string subscriptionResponseText(const Snapshot& snapshot) {
  return compactText(json{{"subscriptionSnapshot", snapshotJson(snapshot)}});
}

std::string failureText(const std::string& code, const std::string& reason) {
  return compactText(json{{"code", code}, {"reason", reason}});
}

std::string boardSizeText(int width, int height) {
  return compactText(json{{"height", height}, {"mode", 1}, {"width", width}});
}

std::string syncPushText(const std::string& channel, const std::string& type, const std::string& message,
                         int64_t sequence) {
  // Each sync push carries one message and its sequence as one-element arrays; the message text is
  // embedded as a string without being parsed.
  const json body{{"finalSequences", json::array({sequence})},
                  {"messageType", type},
                  {"messages", json::array({message})}};
  return pushText(channel, "1", body);
}

std::string clearPushText(const ClearPush& push) {
  json ids = json::array();
  // The ids keep the order of the clear list, each as its clearedIdText.
  for (const MessageIdentity& identity : push.cleared) ids.push_back(clearedIdText(identity));
  const json body{{"clearSubType", push.clearSubType},
                  {"clearType", push.clearType},
                  {"clearedMessageIds", ids},
                  {"messageType", push.messageType},
                  {"operator", {{"appId", push.op.appId}, {"userId", push.op.userId}}}};
  return pushText(push.channel, "2", body);
}

std::string snapshotEndText() {
  return compactText(json{{"end", true}, {"objects", json::array()}, {"start", true}, {"type", "snapshot"}});
}

std::string baseRequestText(const char* channel, const char* pid) {
  // Null pointers become empty strings.
  return compactText(json{{"channel", channel ? channel : ""}, {"pid", pid ? pid : ""}});
}

}  // namespace kelvo::fakeserver
