// The request kinds the fake signalling server handles, their generic request paths and names.
#pragma once

#include <optional>
#include <string>

namespace kelvo::fakeserver {

enum class RequestKind {
  Join,
  Leave,
  Clear,
  Sync,
  Subscribe,
  Unsubscribe,
  Refresh,
  Stop,
  SendCmd,
  BroadcastCmd,
  EventTracking,
};

// "join", "leave", "clear", "sync", "subscribe", "unsubscribe", "refreshSubscription", "stop",
// "sendCmdData", "broadcastCmdData", "sendEventTracking".
const char* requestKindName(RequestKind kind);

// The generic request path of a kind ("" for stop, commands and event tracking, which have none).
const char* requestPath(RequestKind kind);

// The kind whose generic path is exactly `path`.
std::optional<RequestKind> requestKindOfPath(const std::string& path);

}  // namespace kelvo::fakeserver
