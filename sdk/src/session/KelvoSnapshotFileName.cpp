/*
 * Joins "snapshot_", the cleaned channel part, "_", the microseconds in decimal and ".jpg";
 * channel "a/b.c" at 1700 gives "snapshot_a_b_c_1700.jpg".
 */
#include "session/KelvoSnapshotFileName.h"

namespace kelvo {

namespace {

constexpr size_t kMaxChannelPart = 128;

bool safeByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string snapshotChannelPart(const std::string& channelId) {
  if (channelId.empty()) {
    return "channel";
  }
  // Cut before cleaning, so each non-ASCII byte, UTF-8 ones included, becomes its own '_'.
  std::string part = channelId.substr(0, kMaxChannelPart);
  for (char& c : part) {
    if (!safeByte(c)) {
      c = '_';
    }
  }
  return part;
}

std::string snapshotFileName(const std::string& channelId, uint64_t microseconds) {
  return "snapshot_" + snapshotChannelPart(channelId) + "_" + std::to_string(microseconds) + ".jpg";
}

}  // namespace kelvo
