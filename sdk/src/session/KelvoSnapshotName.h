// The channel id as it appears in a snapshot file name: every byte outside [A-Za-z0-9_-] becomes
// '_', so an id can name no other directory and no hidden or odd file; an empty id becomes
// "channel"; the result is cut at 128 bytes.
#pragma once

#include <string>

namespace kelvo {

std::string snapshotChannelName(const std::string& channelId);

}  // namespace kelvo
