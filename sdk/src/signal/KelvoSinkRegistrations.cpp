#include "signal/KelvoSinkRegistrations.h"

#include <map>
#include <mutex>

namespace kelvo {

namespace {

std::mutex gRegistrationsMutex;

// Never destroyed: an engine may be destroyed while the process exits.
std::map<IKelvoSignalChannel*, IKelvoSignalChannelSink*>& registrations() {
  static auto* byChannel = new std::map<IKelvoSignalChannel*, IKelvoSignalChannelSink*>();
  return *byChannel;
}

}  // namespace

void KelvoSinkRegistrations::registered(IKelvoSignalChannel* channel, IKelvoSignalChannelSink* sink) {
  std::lock_guard<std::mutex> lock(gRegistrationsMutex);
  registrations()[channel] = sink;
}

bool KelvoSinkRegistrations::takeIfHeld(IKelvoSignalChannel* channel, IKelvoSignalChannelSink* sink) {
  std::lock_guard<std::mutex> lock(gRegistrationsMutex);
  auto found = registrations().find(channel);
  if (found == registrations().end() || found->second != sink) {
    return false;
  }
  registrations().erase(found);
  return true;
}

}  // namespace kelvo
