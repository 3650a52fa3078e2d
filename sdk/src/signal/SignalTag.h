// SignalTag: the identity of one signalling request, written as the tag text the request carries
// and read back from the tag text its result returns with. Each request gets its own record by
// value, so "api", "clearType" and "serial" appear only in the tag of the request they belong to.
// The serial is what the session matches the answer by (SignalAnswer.h).
#pragma once

#include <cstdint>
#include <string>

namespace kelvo {

// Object kinds a tag names.
inline constexpr int32_t kSignalTagWhiteboard = 0;
inline constexpr int32_t kSignalTagAnnotation = 1;

struct SignalTag {
  std::string api;       // request path (generic form) or "eventtracking"; empty otherwise
  std::string identity;  // id of the whiteboard or annotation object
  std::string channel;   // channel id of the session
  int32_t type = -1;     // kSignalTagWhiteboard, kSignalTagAnnotation; -1 when unset
  std::string pid;       // local participant id; empty before the first join
  int32_t clearType = -1;  // clear type of a clear request; -1 otherwise
  uint64_t serial = 0;     // the session's serial of a request whose answer it matches; 0 otherwise

  // The tag text: one compact JSON object with the seven members in ascending key order,
  // {"api":…,"channel":…,"clearType":…,"identity":…,"pid":…,"serial":…,"type":…}. Throws
  // nlohmann::json::type_error when a text is not valid UTF-8.
  std::string toJson() const;
};

// Reads a tag text back. True when it is a JSON object whose "identity" and "channel" are strings
// and whose "type" is an integer in the int32 range; then tag holds those, and "api" and "pid"
// when they are strings, "clearType" when it is an int32 and "serial" when it is an unsigned
// 64-bit integer; a "serial" of any other kind reads as kUnreadableSerial (SignalAnswer.h), which
// names no request, and a missing one as 0. Otherwise tag is left as a fresh record. Never throws.
bool parseSignalTag(const char* text, SignalTag& tag);

}  // namespace kelvo
