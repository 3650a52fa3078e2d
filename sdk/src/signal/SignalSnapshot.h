// The subscription snapshot a join, subscribe or refresh response carries:
//   {"messages": "<JSON text: {type: [message text, ...]}>", "finalSequences": {type: number}}
// Delivered to the object in a fixed order: the "resource" then the "object" message list, then
// the "resource" then the "object" sequence with the snapshot's source. Other types are ignored.
// A part of the wrong kind is skipped with a line and the rest applied; list elements that are not
// strings and sequences that are not 64-bit integers are skipped with a line.
#pragma once

#include "signal/IKelvoSignalTarget.h"

#include <nlohmann/json.hpp>

namespace kelvo {

void deliverSignalSnapshot(IKelvoSignalTarget& target, const nlohmann::json& snapshot, int source);

}  // namespace kelvo
