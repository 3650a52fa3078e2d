/*
 * Writes requests the way a library endpoint would, so tests can drive the fake server. Each
 * TestClient call builds its tag from room, identity, type and pid. It then fills either the
 * classic request struct or, in the generic form, a one-element JSON array body wrapped around a
 * base record from the endpoint's builder, and sends it through channel. The tag strings are
 * locals or temporaries that live until the endpoint call returns. join and genericJoin also store
 * their tag in joinTag.
 */
#include "ClientCalls.h"

#include <nlohmann/json.hpp>

namespace kelvo::fakeserver::testing {

using nlohmann::json;

namespace {

constexpr const char* kJoinPath = "/r/Adaptor/ZorviParticipantAdminI/join";
constexpr const char* kLeavePath = "/r/Adaptor/ZorviParticipantAdminI/leave";
constexpr const char* kClearPath = "/r/Adaptor/ZorviMessageAdminI/clear";
constexpr const char* kSyncPath = "/r/Adaptor/ZorviMessageAdminI/sync";

json baseOf(const KLString& text) {
  // A null builder text parses as empty and fails, and any non-object result becomes an empty
  // object, so the body always gets an object under "request".
  json parsed = json::parse(text.data ? text.data : "", nullptr, false);
  return parsed.is_object() ? parsed : json::object();
}

}  // namespace

std::string tagText(const std::string& channel, const std::string& identity, int type, const std::string& pid,
                    const std::string& api, int clearType) {
  // nlohmann's default object keeps its keys sorted, so the dump always comes out in this
  // alphabetical order.
  return json{{"api", api},           {"channel", channel}, {"clearType", clearType},
              {"identity", identity}, {"pid", pid},         {"type", type}}
      .dump();
}

std::string messageText(const std::string& userId, const std::string& appId, const std::string& messageId,
                        const std::string& type, bool autoDelete, const std::string& payload) {
  // The identity is userId, appId and messageId under zorviMessageIdDTO; channelId is always
  // "room1", whatever channel the caller is in.
  return json{{"editor", "0"},
              {"message", {{"value", payload}}},
              {"messageSettingsDTO", {{"autoDelete", autoDelete}}},
              {"operationTime", 1},
              {"type", type},
              {"updateTime", -1},
              {"version", -1},
              {"zorviMessageIdDTO",
               {{"channelId", "room1"}, {"messageId", messageId}, {"userDTO", {{"appId", appId}, {"userId", userId}}}}}}
      .dump();
}

std::string clearListOf(const std::string& channel, const std::string& userId, const std::string& appId,
                        const std::string& messageId, bool tavrixForm) {
  // In the tavrix form each element is the dumped object as a JSON string, with the user under
  // "userDTO": the array holds "{\"channelId\":\"room1\",...}" rather than the object itself.
  if (tavrixForm) {
    const json entry{{"channelId", channel}, {"messageId", messageId}, {"userDTO", {{"appId", appId}, {"userId", userId}}}};
    return json::array({entry.dump()}).dump();
  }
  const json entry{{"channelId", channel}, {"messageId", messageId}, {"user", {{"appId", appId}, {"userId", userId}}}};
  return json::array({entry}).dump();
}

std::string TestClient::tag(const std::string& api, int clearType) const {
  return tagText(room, identity, type, pid, api, clearType);
}

int TestClient::join(const std::string& types) {
  const std::string t = tag();
  // Stored before sending, so joinTag holds this tag even if join returns an error.
  joinTag = t;
  const SignalJoinReq req{t.c_str(), room.c_str(), "", types.c_str()};
  return channel->join(&req);
}

int TestClient::leave() {
  const std::string t = tag();
  // pid comes from the client and may be empty, its default.
  const SignalBasicReq req{t.c_str(), room.c_str(), pid.c_str()};
  return channel->leave(&req);
}

int TestClient::stop() {
  const std::string t = tag();
  const SignalBasicReq req{t.c_str(), room.c_str(), pid.c_str()};
  return channel->stop(&req);
}

int TestClient::sync(const std::string& message) {
  const std::string t = tag();
  const SignalSyncReq req{t.c_str(), room.c_str(), pid.c_str(), message.c_str(), true};
  return channel->sync(&req);
}

int TestClient::clear(const std::string& clearType, const std::string& subType, const std::string& messageType,
                      const std::string& messages) {
  // Clear tags carry clearType 3 and an empty api; tests match onClearResult against tag("", 3).
  const std::string t = tag("", 3);
  const SignalClearReq req{t.c_str(), room.c_str(), clearType.c_str(), messageType.c_str(),
                           messages.c_str(), subType.c_str(), ""};
  return channel->clear(&req);
}

int TestClient::subscribe(const std::string& types) {
  const std::string t = tag();
  const SignalSubscribeReq req{t.c_str(), room.c_str(), pid.c_str(), types.c_str()};
  return channel->subscribe(&req);
}

int TestClient::unsubscribe(const std::string& types) {
  const std::string t = tag();
  const SignalSubscribeReq req{t.c_str(), room.c_str(), pid.c_str(), types.c_str()};
  return channel->unsubscribe(&req);
}

int TestClient::refresh(const std::string& types) {
  const std::string t = tag();
  const SignalSubscribeReq req{t.c_str(), room.c_str(), pid.c_str(), types.c_str()};
  return channel->refreshSubscription(&req);
}

int TestClient::sendCmd(const char* to, const std::string& cmd, const std::string& data) {
  const std::string t = tag();
  const SignalCmdReq req{t.c_str(), room.c_str(), pid.c_str(), to, cmd.c_str(), data.c_str(), 0};
  return channel->sendCmdData(&req);
}

int TestClient::broadcastCmd(const std::string& cmd, const std::string& data) {
  const std::string t = tag();
  // The recipient is null for a broadcast.
  const SignalCmdReq req{t.c_str(), room.c_str(), pid.c_str(), nullptr, cmd.c_str(), data.c_str(), 0};
  return channel->broadcastCmdData(&req);
}

int TestClient::track(const std::string& log) {
  // The only classic call whose tag names an api.
  const std::string t = tag("eventtracking");
  const SignalEventTrackingReq req{t.c_str(), room.c_str(), log.c_str()};
  return channel->sendEventTracking(&req);
}

int TestClient::genericJoin(const std::string& typesJson) {
  const SignalRequestBaseParam param{room.c_str(), pid.c_str()};
  // json::parse throws if typesJson is not valid JSON.
  const json body = json::array({json{{"customizationParticipantId", ""},
                                      {"request", baseOf(channel->buildJoinRequest(&param))},
                                      {"subscribeMessageTypes", json::parse(typesJson)}}});
  // The generic tag names the path as its api, so joinTag differs from the classic join's tag.
  joinTag = tag(kJoinPath);
  return channel->request(kJoinPath, body.dump().c_str(), joinTag.c_str());
}

int TestClient::genericSync(const std::string& message) {
  const SignalRequestBaseParam param{room.c_str(), pid.c_str()};
  const json body = json::array(
      {json{{"finalState", false}, {"message", message}, {"request", baseOf(channel->buildSyncRequest(&param))}}});
  // The temporary tag string lives until the end of the full expression, so its pointer stays
  // valid through request.
  return channel->request(kSyncPath, body.dump().c_str(), tag(kSyncPath).c_str());
}

int TestClient::genericClear(const std::string& clearType, const std::string& subType, const std::string& messageType,
                             const std::string& messagesJson) {
  const SignalRequestBaseParam param{room.c_str(), pid.c_str()};
  // The base record here comes from buildJoinRequest, as in genericJoin.
  const json body = json::array({json{{"clearSubType", subType},
                                      {"clearType", clearType},
                                      {"messageType", messageType},
                                      {"messages", json::parse(messagesJson)},
                                      {"request", baseOf(channel->buildJoinRequest(&param))}}});
  return channel->request(kClearPath, body.dump().c_str(), tag(kClearPath, 3).c_str());
}

// The same body serves any subscription path the caller names; its base record comes from
// buildSyncRequest.
int TestClient::genericSubscription(const std::string& path, const std::string& typesJson) {
  const SignalRequestBaseParam param{room.c_str(), pid.c_str()};
  const json body =
      json::array({json{{"request", baseOf(channel->buildSyncRequest(&param))}, {"types", json::parse(typesJson)}}});
  return channel->request(path.c_str(), body.dump().c_str(), tag(path).c_str());
}

int TestClient::genericLeave() {
  const SignalRequestBaseParam param{room.c_str(), pid.c_str()};
  // The body holds only the base record.
  const json body = json::array({json{{"request", baseOf(channel->buildLeaveRequest(&param))}}});
  return channel->request(kLeavePath, body.dump().c_str(), tag(kLeavePath).c_str());
}

}  // namespace kelvo::fakeserver::testing
