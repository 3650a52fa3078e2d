// Test-side stand-in for one whiteboard or annotation sending through an endpoint: it writes the
// request records and tag texts the way the library does, in both request forms.
#pragma once

#include <string>

#include <zorviwhiteboard/IKelvoSignalChannel.h>

namespace kelvo::fakeserver::testing {

// {"api":...,"channel":...,"clearType":...,"identity":...,"pid":...,"type":...}
std::string tagText(const std::string& channel, const std::string& identity, int type, const std::string& pid = "",
                    const std::string& api = "", int clearType = -1);

// A whiteboard message envelope with the given identity.
std::string messageText(const std::string& userId, const std::string& appId, const std::string& messageId,
                        const std::string& type = "object", bool autoDelete = false, const std::string& payload = "v1");

// A clear list element in the default form ({"channelId","messageId","user"}) or the "tavrix" form
// (a string holding {"channelId","messageId","userDTO"}).
std::string clearListOf(const std::string& channel, const std::string& userId, const std::string& appId,
                        const std::string& messageId, bool tavrixForm);

struct TestClient {
  explicit TestClient(IKelvoSignalChannel* endpoint = nullptr) : channel(endpoint) {}

  IKelvoSignalChannel* channel;
  std::string room = "room1";
  std::string identity = "wb";
  int type = 0;
  std::string pid = "";
  std::string joinTag = "";  // the tag of the last join, which addresses later deliveries

  std::string tag(const std::string& api = "", int clearType = -1) const;
  int join(const std::string& types = R"(["resource","object"])");
  int leave();
  int stop();
  int sync(const std::string& message);
  int clear(const std::string& clearType, const std::string& subType, const std::string& messageType,
            const std::string& messages);
  int subscribe(const std::string& types);
  int unsubscribe(const std::string& types);
  int refresh(const std::string& types);
  int sendCmd(const char* to, const std::string& cmd, const std::string& data);
  int broadcastCmd(const std::string& cmd, const std::string& data);
  int track(const std::string& log);
  // The generic form: base builder, then request(path, body, tag) with a one-element array body.
  int genericJoin(const std::string& typesJson = R"(["resource","object"])");
  int genericSync(const std::string& message);
  int genericClear(const std::string& clearType, const std::string& subType, const std::string& messageType,
                   const std::string& messagesJson);
  int genericSubscription(const std::string& path, const std::string& typesJson);
  int genericLeave();
};

}  // namespace kelvo::fakeserver::testing
