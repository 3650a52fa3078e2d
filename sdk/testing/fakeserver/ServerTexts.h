// The texts the fake server sends: results, pushes, data and builder objects. Every text is
// compact JSON with members in ascending key order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MessageIdentity.h"

namespace kelvo::fakeserver {

// The history and the current counter of each subscribed type.
struct Snapshot {
  std::map<std::string, std::vector<std::string>> messages;
  std::map<std::string, int64_t> finalSequences;
};

// {"finalSequences":{...},"messages":"<text of {type:[texts]}>"}
nlohmann::json snapshotJson(const Snapshot& snapshot);
// {"customMsg":"...","participant":{"participantId":pid},"subscriptionSnapshot":{...}}
std::string joinResponseText(const std::string& pid, const Snapshot& snapshot,
                             const std::optional<std::string>& customMsg);
// {"subscriptionSnapshot":{...}}
std::string subscriptionResponseText(const Snapshot& snapshot);
// {"code":...,"reason":...}
std::string failureText(const std::string& code, const std::string& reason);
// {"height":h,"mode":1,"width":w}
std::string boardSizeText(int width, int height);

// Push type "1": one message with its sequence number.
std::string syncPushText(const std::string& channel, const std::string& type, const std::string& message,
                         int64_t sequence);

struct ClearPush {
  std::string channel;
  std::string clearType;
  std::string clearSubType;
  std::string messageType;
  UserRef op;
  std::vector<MessageIdentity> cleared;
};
// Push type "2", each cleared identity as its clearedIdText.
std::string clearPushText(const ClearPush& push);

// {"end":true,"objects":[],"start":true,"type":"snapshot"}
std::string snapshotEndText();
// {"channel":...,"pid":...}
std::string baseRequestText(const char* channel, const char* pid);

}  // namespace kelvo::fakeserver
