/*
 * Gives a snapshot's channel name: the id's first 128 bytes with each byte outside [A-Za-z0-9_-]
 * turned into '_', or "channel" for an empty id.
 */
#include "session/KelvoSnapshotName.h"

#include <cstddef>

namespace kelvo {

namespace {

constexpr size_t kMaxNameBytes = 128;

bool keptInName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string snapshotChannelName(const std::string& channelId) {
  if (channelId.empty()) {
    return "channel";
  }
  std::string name = channelId.substr(0, kMaxNameBytes);
  for (char& c : name) {
    if (!keptInName(c)) {
      c = '_';
    }
  }
  return name;
}

}  // namespace kelvo
