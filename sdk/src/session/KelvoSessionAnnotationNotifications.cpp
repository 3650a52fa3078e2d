// The engine's reports that reach the annotation's host, each delivered through the notification
// delivery with its texts copied. Reports not listed here keep the base's answer and reach no one
// (image downloads, zoom-scale changes, vision sharing). Save completions and progress go to the
// same host calls whether they were for images or thumbnails. Error reports of types 1 to 4 are
// also counted in the statistics.
#include "session/KelvoSessionAnnotation.h"

#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "stats/StatsNames.h"

#include <string>

namespace kelvo {

namespace {

// The host's error code for an engine error report type; null for types the host does not hear.
const char* hostErrorCode(int type) {
  // Types 1 to 3 each have a host code, and every other type gets null. A type 4 report is counted
  // by errorStatsEvent but never reaches the host.
  switch (type) {
    case 1:
      return "CLIENT_ERROR_MESSAGE_EXCEEDS_SINGLE_SYNC_MAX_SIZE";
    case 2:
      return "LOCAL_CLIENT_ERROR_CREATE_RENDER_WINDOW_FAILED";
    case 3:
      return "LOCAL_CLIENT_ERROR_INIT_D2D1_FAILED";
    default:
      return nullptr;
  }
}

// The statistics event of an error report type, or 0 for types that are not counted.
int32_t errorStatsEvent(int type) {
  // 0 is the signal that onErrorReport uses to drop a report entirely. A type outside 1 to 4 (0, 5
  // or a negative value) is neither counted nor delivered.
  switch (type) {
    case 1:
      return kStatsDrawOverLimit;
    case 2:
      return kStatsRenderWinCreateFailed;
    case 3:
      return kStatsRenderWinInitFailed;
    case 4:
      return kStatsRenderFboFailed;
    default:
      return 0;
  }
}

}  // namespace

void KelvoSessionAnnotation::onPageNumUpdated(uint32_t current, uint32_t total) {
  // The numbers are captured by value. The log runs inside the task, so the callback address it
  // prints is the one actually called.
  delivery_.deliver([this, current, total](IKelvoAnnotationCallback& host) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::onPageNumUpdated, pageNum: " << current
                            << ", totalNum: " << total << ", callback_: " << static_cast<const void*>(&host) << " ["
                            << uniqueId() << "]";
    host.onPageNumUpdated(current, total);
  });
}

void KelvoSessionAnnotation::onWhiteboardContentUpdate() {
  // The host call always gets 1, because the engine's update carries no value of its own.
  delivery_.deliver([](IKelvoAnnotationCallback& host) { host.onWhiteboardContentUpdate(1); });
}

void KelvoSessionAnnotation::onSnapshotComplete(OrvaneResult result, const std::string& path) {
  // The result is mapped on the calling thread, before queuing. The path is captured as a copy
  // because the caller's reference may be gone when the task runs; its c_str() is valid only for
  // the host call.
  const int mapped = mapEngineResult(result);
  delivery_.deliver([mapped, path](IKelvoAnnotationCallback& host) { host.onSnapshotComplete(mapped, path.c_str()); });
}

void KelvoSessionAnnotation::onAddWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  const int mapped = mapEngineResult(result);
  // fileId is copied into the task for the same lifetime reason as the snapshot path. The host
  // must copy the text if it keeps it past the call.
  delivery_.deliver([this, mapped, fileId](IKelvoAnnotationCallback& host) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::onAddWhiteboardFileComplete, result: " << mapped
                            << ", fileId: " << fileId << ", callback_: " << static_cast<const void*>(&host) << " ["
                            << uniqueId() << "]";
    host.onAddWhiteboardFileComplete(mapped, fileId.c_str());
  });
}

void KelvoSessionAnnotation::onRemoveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  const int mapped = mapEngineResult(result);
  delivery_.deliver([this, mapped, fileId](IKelvoAnnotationCallback& host) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::onRemoveWhiteboardFileComplete, result: " << mapped
                            << ", fileId: " << fileId << ", callback_: " << static_cast<const void*>(&host) << " ["
                            << uniqueId() << "]";
    host.onRemoveWhiteboardFileComplete(mapped, fileId.c_str());
  });
}

void KelvoSessionAnnotation::onSwitchWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  const int mapped = mapEngineResult(result);
  delivery_.deliver([this, mapped, fileId](IKelvoAnnotationCallback& host) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::onSwitchWhiteboardFileComplete, result: " << mapped
                            << ", fileId: " << fileId << ", callback_: " << static_cast<const void*>(&host) << " ["
                            << uniqueId() << "]";
    host.onSwitchWhiteboardFileComplete(mapped, fileId.c_str());
  });
}

void KelvoSessionAnnotation::onSaveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId,
                                                          const std::string& path, bool) {
  const int mapped = mapEngineResult(result);
  // fileId and path are both copied. Their texts point into the task's copies and last only as
  // long as the host call.
  delivery_.deliver([mapped, fileId, path](IKelvoAnnotationCallback& host) {
    host.onSaveWhiteboardFileComplete(mapped, fileId.c_str(), path.c_str());
  });
}

void KelvoSessionAnnotation::onSaveWhiteboardFileProgress(const std::string& fileId, uint32_t page, uint32_t total,
                                                          bool) {
  delivery_.deliver([fileId, page, total](IKelvoAnnotationCallback& host) {
    host.onSaveWhiteboardFileProgress(fileId.c_str(), page, total);
  });
}

void KelvoSessionAnnotation::onScaleWhiteboardView(float scale, int x, int y) {
  // The scale is passed on exactly as the engine reports it. normalizeZoomScale is not applied
  // here.
  delivery_.deliver([scale, x, y](IKelvoAnnotationCallback& host) { host.onScaleWhiteboardView(scale, x, y); });
}

void KelvoSessionAnnotation::onMoveWhiteboardView(int dx, int dy) {
  delivery_.deliver([dx, dy](IKelvoAnnotationCallback& host) { host.onMoveWhiteboardView(dx, dy); });
}

void KelvoSessionAnnotation::onUndoStatusChanged(bool canUndo) {
  // This line is logged on the calling thread before the task is queued. The file and page reports
  // instead log inside the task, with the host's address.
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::onUndoStatusChanged, undo: " << canUndo << " [" << uniqueId()
                          << "]";
  delivery_.deliver([canUndo](IKelvoAnnotationCallback& host) { host.onUndoStatusChanged(canUndo); });
}

void KelvoSessionAnnotation::onRedoStatusChanged(bool canRedo) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::onRedoStatusChanged, redo: " << canRedo << " [" << uniqueId()
                          << "]";
  delivery_.deliver([canRedo](IKelvoAnnotationCallback& host) { host.onRedoStatusChanged(canRedo); });
}

void KelvoSessionAnnotation::onDrawEvent(OrvaneWbDrawEvent event) {
  // The engine's enum is turned into its raw number before capture, so the host receives an
  // unsigned value, not the engine type.
  const auto value = static_cast<uint32_t>(event);
  delivery_.deliver([this, value](IKelvoAnnotationCallback& host) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::onDrawEvent, event: " << value
                            << ", callback_: " << static_cast<const void*>(&host) << " [" << uniqueId() << "]";
    host.onDrawEvent(value);
  });
}

void KelvoSessionAnnotation::onWndCreated(void* containerWindow, void* renderView) {
  // deliverWaiting keeps the engine's producer thread waiting until the host returns. While this
  // callback runs, runOnSequenceWaiting refuses with -1, so the host must not call a waiting
  // operation from here. Both pointers are the engine's own and are passed on unchanged.
  delivery_.deliverWaiting([this, containerWindow, renderView](IKelvoAnnotationCallback& host) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::onWndCreated, containerWindow: " << containerWindow
                            << ", renderView: " << renderView << ", callback_: " << static_cast<const void*>(&host)
                            << " [" << uniqueId() << "]";
    host.onWndCreated(containerWindow, renderView);
  });
}

void KelvoSessionAnnotation::onWndDestroyed(void* containerWindow, void* renderView) {
  // This waits like the creation notice. During teardown, releaseWaitingProducers lets the
  // producer go on if the host has not yet begun this delivery.
  delivery_.deliverWaiting([this, containerWindow, renderView](IKelvoAnnotationCallback& host) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::onWndDestroyed, containerWindow: " << containerWindow
                            << ", renderView: " << renderView << ", callback_: " << static_cast<const void*>(&host)
                            << " [" << uniqueId() << "]";
    host.onWndDestroyed(containerWindow, renderView);
  });
}

void KelvoSessionAnnotation::onErrorReport(int type, const std::string& message, int code, const std::string& extra) {
  const int32_t event = errorStatsEvent(type);
  // The stats lookup also acts as the filter: a report that is not counted is not told to the host
  // either.
  if (event == 0) {
    return;
  }
  // The host hears of the report first, then the statistics record goes out, both on the
  // notification thread.
  runOnNotifyThread([this, type, event, message, code, extra] {
    // hostCode points to a string literal, so the pointer itself can be captured. Only types 1 to
    // 3 enter this branch.
    if (const char* hostCode = hostErrorCode(type)) {
      delivery_.deliver([this, type, hostCode, message, code](IKelvoAnnotationCallback& host) {
        KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::onErrorReport, event: " << type << ", desc: " << message
                                << ", code: " << code << ", callback_: " << static_cast<const void*>(&host) << " ["
                                << uniqueId() << "]";
        // info lives on this task's stack, and its description text belongs to the task's copy of
        // message. Both are valid only until onErrorReport returns.
        const KelvoErrorInfo info{hostCode, message.c_str()};
        host.onErrorReport(&info);
      });
    }
    // This runs for every counted type whether or not the host was told, so a type 4 report
    // produces a statistics record with no host call.
    reportErrorStats(event, code, message, extra);
  });
}

}  // namespace kelvo
