/*
 * Each function maps a signalling name to an engine value through a chain of exact string
 * comparisons; clearSubTypeFromName reuses the clear-type names and falls back to the clear type.
 */
#include "session/KelvoMessageTypeMaps.h"

namespace kelvo {

std::optional<int32_t> messageKindFromType(const std::string& messageType) {
  if (messageType == "object") {
    return 0;
  }
  if (messageType == "resource") {
    return 1;
  }
  // Only these two spellings match, so "Clear" gives nothing.
  if (messageType == "clear" || messageType == "CLEAR") {
    return 2;
  }
  if (messageType == "snapshot") {
    return 3;
  }
  return std::nullopt;
}

std::optional<int32_t> clearTypeFromName(const std::string& clearType) {
  if (clearType == "all") {
    return 0;
  }
  if (clearType == "others") {
    return 1;
  }
  if (clearType == "self") {
    return 2;
  }
  if (clearType == "specific") {
    return 3;
  }
  return std::nullopt;
}

int32_t clearSubTypeFromName(const std::string& clearSubType, int32_t clearType) {
  // For example, ("self", 0) gives 2, while ("bogus", 3) gives back 3.
  return clearTypeFromName(clearSubType).value_or(clearType);
}

}  // namespace kelvo
