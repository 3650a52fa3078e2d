// Sequence numbers on the sequence loop: bases and pushes recorded per message type.
#include "session/KelvoSessionBase.h"

namespace kelvo {

int KelvoSessionBase::updateSequence(const std::string& messageType, int64_t sequence, int32_t kind) {
  return runOnSequenceWaiting([this, messageType, sequence, kind] {
    sequences_.update(messageType, sequence, kind);
    return static_cast<int>(kKelvoOk);
  });
}

}  // namespace kelvo
