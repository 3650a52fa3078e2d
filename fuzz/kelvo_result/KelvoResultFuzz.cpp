// Results of requests, into an SDK engine's sink: the first byte chooses the result entry (low
// four bits) and success (top bit); the rest is the tag, a NUL, then the response text (see
// KelvoSinkHarness.h). Nothing may crash, throw or leak.
#include "KelvoSinkHarness.h"

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using Sink = kelvo::IKelvoSignalChannelSink;
  using Entry = void (Sink::*)(bool, const char*, const char*);
  static constexpr Entry kEntries[] = {
      &Sink::onJoinResult,        &Sink::onLeaveResult,
      &Sink::onClearResult,       &Sink::onSyncResult,
      &Sink::onSubscribeResult,   &Sink::onUnSubscribeResult,
      &Sink::onRefreshSubscriptionResult, &Sink::onRequestResult,
      &Sink::onStopResult,
  };
  constexpr size_t kCount = sizeof kEntries / sizeof kEntries[0];
  KelvoSinkHarness harness;
  const std::vector<std::string> parts = fuzzParts(data, size, 1, 2);
  const Entry entry = kEntries[(data[0] & 0x0f) % kCount];
  (harness.sink().*entry)((data[0] & 0x80) == 0, parts[0].c_str(), parts[1].c_str());
  return 0;
}
