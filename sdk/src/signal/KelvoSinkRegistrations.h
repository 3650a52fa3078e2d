// Which SDK engine's sink each host channel was last given, process-wide. An engine withdraws its
// sink from a channel only while the channel still holds it: a host that hands its channel to a
// new engine (reconnecting) and then destroys the old engine keeps the new engine's registration.
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

namespace kelvo {

class KelvoSinkRegistrations {
 public:
  // Notes that channel delivers to sink from now on.
  static void registered(IKelvoSignalChannel* channel, IKelvoSignalChannelSink* sink);
  // True, and the note gone, when channel still holds sink: the caller then withdraws it.
  static bool takeIfHeld(IKelvoSignalChannel* channel, IKelvoSignalChannelSink* sink);
};

}  // namespace kelvo
