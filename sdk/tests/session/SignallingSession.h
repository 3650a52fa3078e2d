// A session kind for the signalling tests: a whiteboard (type 0) or annotation (type 1) session
// on the recording engine. The test can run the sequence check at once.
#pragma once

#include "session/KelvoSessionBase.h"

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
};

}  // namespace kelvo::testing
