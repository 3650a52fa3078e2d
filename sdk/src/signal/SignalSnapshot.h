// The subscription snapshot a join, subscribe or refresh response carries:
//   {"messages": "<JSON text: {type: [message text, ...]}>", "finalSequences": {type: number}}
// Delivered to the object in a fixed order: the "resource" then the "object" message list, then
// the "resource" then the "object" sequence with the snapshot's source. Other types are ignored.
// A part of the wrong kind is skipped with a line and the rest applied; list elements that are not
// strings and sequences that are not 64-bit integers are skipped with a line. A type whose list did
// not arrive whole gets no sequence but is marked as missing messages (kSequenceWithheld), so the
// sequence check refreshes it whether or not it has a base. Every part carries the serial of the
// answer it came with.
#pragma once

#include "signal/IKelvoSignalTarget.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace kelvo {

// The path of the "messages" string in a join, subscribe or refresh response.
inline constexpr std::string_view kSnapshotMessagesPath[] = {"subscriptionSnapshot", "messages"};

// How many messages of a long snapshot go to the object in one call: a long snapshot's lists are
// read from the raw text of "messages" and handed over as they are read, so the engine starts on
// the first chunk while the rest is decoded.
inline constexpr size_t kSnapshotChunkMessages = 256;

// rawMessages, when not empty, is the raw text of a long "messages" string that the parse left
// undecoded (see parseChannelJson with a kept path); the lists are then read from it in chunks.
void deliverSignalSnapshot(IKelvoSignalTarget& target, const nlohmann::json& snapshot, int source,
                           uint64_t answerSerial, std::string_view rawMessages = {});

}  // namespace kelvo
