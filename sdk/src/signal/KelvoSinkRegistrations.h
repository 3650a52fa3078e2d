// Which SDK engine's sink each host channel was last given, process-wide. An engine withdraws its
// sink from a channel only while the channel still holds it: a host that hands its channel to a
// new engine (reconnecting) and then destroys the old engine keeps the new engine's registration.
//
// The note and the channel's own sink are changed together: a hand-over or withdrawal of a channel
// on one thread waits until one of the same channel on another thread has finished (its setSink
// call included), so two host threads handing one channel to two engines at once leave the note
// naming the sink the channel holds. The registry's lock is never held while the channel is
// called; a channel whose setSink calls back in on the same thread does not wait for itself.
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

namespace kelvo {

class KelvoSinkRegistrations {
 public:
  // Notes that channel delivers to sink from now on and calls its setSink with sink.
  static void handOver(IKelvoSignalChannel* channel, IKelvoSignalChannelSink* sink);
  // When channel still holds sink: the note goes and the channel's setSink is called with null.
  // True when it was withdrawn.
  static bool withdrawIfHeld(IKelvoSignalChannel* channel, IKelvoSignalChannelSink* sink);
};

}  // namespace kelvo
