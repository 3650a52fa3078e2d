// Switches that change what the fake server answers, and its own return codes.
#pragma once

#include <optional>
#include <utility>

namespace kelvo::fakeserver {

struct ServerOptions {
  // After each join result, a data "snapshot" end to the joining participant.
  bool tavrix = false;
  // The board size sent as the join response's "customMsg" (width, height); none by default.
  std::optional<std::pair<int, int>> boardSize;
  // After each join, onUserInfoUpdate to every participant of the channel.
  bool userInfoOnJoin = false;
  // Pushes of a sync or clear also go to the participant that sent it (what a service does).
  bool echoToSender = true;
};

// Request results of the fake server besides 0 (accepted).
constexpr int kRefusedByTest = -1;      // default code of refuseNext
constexpr int kMalformedRequest = -2;   // null record, unknown path, body not a one-element array
constexpr int kEmptyChannel = -3;       // join with an empty channel

}  // namespace kelvo::fakeserver
