// Clearing the annotation and taking its PNG snapshot. The whole-annotation clear goes to the
// signalling server only: the board here clears when the server's clear push comes back, so every
// participant, the sender included, clears from the same push. The host-thread calls hold the
// engine they call, so a re-creation meanwhile cannot destroy it under them.
#include "session/KelvoSessionAnnotation.h"

#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "session/KelvoSnapshotFileName.h"
#include "signal/KelvoSignalHandler.h"

namespace kelvo {

namespace {
constexpr const char* kClearMessageType = "object";
}

int KelvoSessionAnnotation::clearContents(uint32_t clearType) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::clearContents, type: " << clearType << " [" << uniqueId()
                          << "]";
  if (engineRef() == nullptr) {
    return kKelvoNoEngine;
  }
  KelvoSignalHandler* handler = signalHandler();
  if (handler == nullptr) {
    return kKelvoFailed;
  }
  const auto type = static_cast<int32_t>(clearType);
  return handler->clear(requestTag(), type, type, kClearMessageType, "", "");
}

int KelvoSessionAnnotation::clearContents(bool curPage, uint32_t clearType) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::clearContents, curPage: " << curPage
                          << ", type: " << clearType << " [" << uniqueId() << "]";
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  const int result = mapEngineResult(current->clearWhiteBoard(curPage, static_cast<OrvaneClearReqType>(clearType)));
  delivery_.deliver([result, clearType](IKelvoAnnotationCallback& host) { host.onClearResult(result, clearType); });
  return result;
}

int KelvoSessionAnnotation::snapshot(const char* outputDir) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::snapshot, outputDir: "
                          << (outputDir != nullptr ? outputDir : "(null)") << " [" << uniqueId() << "]";
  return withInputController([this, outputDir](IOrvaneWbExternalController& input) {
    if (outputDir == nullptr) {
      return static_cast<int>(kKelvoInvalidParam);
    }
    // One file per channel: a later snapshot in the same channel overwrites the earlier one.
    const std::string path =
        std::string(outputDir) + "/snapshot_" + snapshotChannelPart(channelIdSlot().copy()) + ".png";
    return mapEngineResult(input.snapshot(kOrvaneSnapshotContent, path));
  });
}

}  // namespace kelvo
