// Sends a recorded request again, through an endpoint, in the form it was recorded in.
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include "TrafficRecorder.h"

namespace kelvo::fakeserver {

// The channel's result; kMalformedRequest when the record cannot be sent again.
int replayRequest(IKelvoSignalChannel& channel, const RecordedRequest& request);

}  // namespace kelvo::fakeserver
