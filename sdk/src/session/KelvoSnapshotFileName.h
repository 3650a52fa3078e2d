// The file names of sessions' snapshots: the whiteboard's "snapshot_<channel>_<microseconds>.jpg"
// and the annotation's "snapshot_<channel>.png". The channel id comes from the server, so it is made safe for a file name: every byte outside [A-Za-z0-9_-]
// becomes '_' (no separator or ".." can take the file out of the host's directory), an empty id
// becomes "channel", and the channel part is cut at 128 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo {

std::string snapshotChannelPart(const std::string& channelId);
std::string snapshotFileName(const std::string& channelId, uint64_t microseconds);

}  // namespace kelvo
