// One request as the server handles it, whichever form it came in (a classic record or a generic
// request(path, body, tag)).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RequestKind.h"

namespace kelvo::fakeserver {

struct ServerRequest {
  RequestKind kind = RequestKind::Join;
  bool generic = false;
  std::string path;  // generic form only
  std::string tag;
  std::string channel;
  std::string pid;
  std::vector<std::string> types;  // join, subscribe, unsubscribe, refresh
  std::string message;             // sync
  bool finalState = false;         // sync
  std::string clearType;           // clear: the names as sent
  std::string clearSubType;
  std::string messageType;
  nlohmann::json messages;  // clear: the list (an array, or null when the request had none)
  std::optional<std::string> to;  // sendCmdData; none for a broadcast
  std::string cmd;
  std::string data;
  std::string log;  // event tracking
  // What the traffic record keeps as the body: the generic body text, or the classic record's
  // fields (all but the tag) as a JSON object text.
  std::string recordedBody;
};

// The fields of a request's tag that the server uses; type -1 and empty texts when missing.
struct TagFields {
  std::string identity;
  int type = -1;
  std::string channel;
  std::string pid;
};
TagFields parseTagFields(const std::string& tag);

}  // namespace kelvo::fakeserver
