// A session kind for the signalling tests: a whiteboard (type 0) or annotation (type 1) session
// on the recording engine, and the wire an SDK engine would give it: a signalling adaptor in front
// of a scripted channel. Results reach the session directly (as the objects' entries pass them).
#pragma once

#include "session/KelvoSessionBase.h"
#include "session/ScriptedSignalChannel.h"
#include "session/SignalAnswers.h"
#include "signal/KelvoSignalHandler.h"

namespace kelvo::testing {

class SignallingSession final : public KelvoSessionBase {
 public:
  SignallingSession(const char* id, int32_t type) : KelvoSessionBase(id) {
    engineConfig_.id = id;
    init(type, nullptr);
  }
  ~SignallingSession() override { shutdown(); }

  // The check the timer runs, on the sequence thread.
  void runSequenceCheck() {
    runOnSequenceWaiting([this] {
      checkSequenceState();
      return 0;
    });
  }
  KelvoOpenWindow& window() { return openWindow(); }
};

struct SignalWire {
  explicit SignalWire(bool tavrix = false) : handler(nullptr, false, tavrix) { handler.setSignalChannel(&channel); }

  // The answer to the last request of that kind ("join", "leave", "stop", "refresh", ...): the
  // serial and channel its tag carried.
  SignalAnswer lastAnswer(const std::string& kind) {
    const std::vector<ChannelRequest> sent = channel.requestsOf(kind);
    if (sent.empty()) {
      ADD_FAILURE() << "no " << kind << " request";
      return SignalAnswer{};
    }
    return answerTo(sent.back().tag);
  }

  ScriptedSignalChannel channel;
  KelvoSignalHandler handler;
};

}  // namespace kelvo::testing
