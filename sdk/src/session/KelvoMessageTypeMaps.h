// The names the signalling service uses for message types and clear types, mapped to the
// engine's values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo {

// "object" 0, "resource" 1, "clear" or "CLEAR" 2, "snapshot" 3; nothing for any other text
// (the match is exact: "Object" is not a message type).
std::optional<int32_t> messageKindFromType(const std::string& messageType);

// "all" 0, "others" 1, "self" 2, "specific" 3; nothing for any other text.
std::optional<int32_t> clearTypeFromName(const std::string& clearType);

// The sub type of a clear: its own name when it is one, else the clear type's value.
int32_t clearSubTypeFromName(const std::string& clearSubType, int32_t clearType);

}  // namespace kelvo
