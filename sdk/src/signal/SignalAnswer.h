// How an answer is matched to the request it answers. Every request of a session whose answer
// changes the session (join, leave, stop, subscribe, unsubscribe, refresh) carries a serial of the
// session's in its tag; the tag belongs to the library and comes back unchanged with the answer.
// The answer is applied only when its serial names the outstanding request of its kind on its
// channel; any other answer (late, duplicated, replayed, made up) is dropped.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo {

enum class SignalRequestKind : int32_t {
  kJoin,
  kLeave,
  kStop,
  kSubscribe,
  kUnsubscribe,
  kRefresh,
};

// The request kind as log lines name it.
const char* signalRequestKindName(SignalRequestKind kind);

// The serial of a tag whose "serial" is there but no unsigned 64-bit integer (negative, a text, a
// fraction): beyond every serial handed out, so it names no request and counts as made up.
inline constexpr uint64_t kUnreadableSerial = UINT64_MAX;

// What an answer is matched by: the serial its tag carried (0 when the tag carried none, which
// names no request; kUnreadableSerial when it carried one that does not read) and the tag's
// channel.
struct SignalAnswer {
  uint64_t serial = 0;
  std::string channel;
};

}  // namespace kelvo
