// Engine reports as the whiteboard's host hears them. Each is handed to the notification loop
// with copies of its arguments (window reports make the engine's thread wait for the host);
// thumbnail saves reach the thumbnail slots, the other saves the common save slots.
#include "codes/KelvoConversions.h"
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "session/KelvoSessionWhiteboard.h"
#include "stats/StatsNames.h"

namespace kelvo {

namespace {

// The host-visible code of an error report type, or null when the host is not told.
const char* hostErrorCode(int type) {
  // Only types 1 and 3 reach the host, and both also have a statistics event below, which
  // deliverErrorReport requires before it looks here.
  switch (type) {
    case 1:
      return "CLIENT_ERROR_MESSAGE_EXCEEDS_SINGLE_SYNC_MAX_SIZE";
    case 3:
      return "LOCAL_CLIENT_ERROR_INIT_D2D1_FAILED";
    default:
      return nullptr;
  }
}

// The statistics event of an error report type, or 0 when none is sent.
int32_t errorStatsEvent(int type) {
  // Types 4 and 5 are counted in statistics without a host report; a type missing here is dropped
  // entirely, before the host code is looked up.
  switch (type) {
    case 1:
      return kStatsDrawOverLimit;
    case 3:
      return kStatsRenderWinInitFailed;
    case 4:
      return kStatsRenderFboFailed;
    case 5:
      return kStatsDownloadUrlFailed;
    default:
      return 0;
  }
}

}  // namespace

void KelvoSessionWhiteboard::onPageNumUpdated(uint32_t current, uint32_t total) {
  // Both numbers are copied into the task as the engine gave them, with no conversion.
  delivery_.deliver([current, total](IKelvoWhiteboardCallback& host) { host.onPageNumUpdated(current, total); });
}

void KelvoSessionWhiteboard::onDownloadImageResult(uint32_t, const std::string& url, OrvaneImageStatus status,
                                                   const std::string&) {
  // The engine's status enum is widened to uint32_t and mapped to the host's download code; the
  // leading id and the trailing text are not passed on.
  const int32_t result = fromEngineDownloadResult(static_cast<uint32_t>(status));
  delivery_.deliver([url, result](IKelvoWhiteboardCallback& host) { host.onDownloadImageResult(url.c_str(), result); });
}

void KelvoSessionWhiteboard::onWhiteboardViewInfoUpdate(float scale) {
  normalizeZoomScale(scale);  // a whiteboard never sets the view-base mode: the scale passes as it is
  delivery_.deliver([scale](IKelvoWhiteboardCallback& host) { host.onWhiteboardViewInfoUpdate(scale); });
}

void KelvoSessionWhiteboard::onWhiteboardContentUpdate() {
  // The host always receives 1 here; the engine's report carries no value of its own.
  delivery_.deliver([](IKelvoWhiteboardCallback& host) { host.onWhiteboardContentUpdate(1); });
}

void KelvoSessionWhiteboard::onSnapshotComplete(OrvaneResult result, const std::string& path) {
  // The path is copied into the task, so the host's c_str() points into that copy while its call
  // runs.
  const int32_t mapped = mapEngineResult(result);
  delivery_.deliver([mapped, path](IKelvoWhiteboardCallback& host) { host.onSnapshotComplete(mapped, path.c_str()); });
}

// Shared by the add, remove and switch reports: slot picks the host method, and name, a string
// literal from each caller, labels the log line.
void KelvoSessionWhiteboard::deliverFileReport(const char* name, OrvaneResult result, const std::string& fileId,
                                               void (IKelvoWhiteboardCallback::*slot)(int32_t, const char*)) {
  const int32_t mapped = mapEngineResult(result);
  delivery_.deliver([this, name, mapped, fileId, slot](IKelvoWhiteboardCallback& host) {
    // Logged inside the task, so it is written on the notification side together with the address
    // of the host that is actually called.
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::" << name << ", result: " << mapped << ", fileId: " << fileId
                            << ", callback_: " << static_cast<const void*>(&host) << " [" << uniqueId() << "]";
    (host.*slot)(mapped, fileId.c_str());
  });
}

void KelvoSessionWhiteboard::onAddWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  deliverFileReport("onAddWhiteboardFileComplete", result, fileId, &IKelvoWhiteboardCallback::onAddWhiteboardFileComplete);
}

void KelvoSessionWhiteboard::onRemoveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  deliverFileReport("onRemoveWhiteboardFileComplete", result, fileId,
                    &IKelvoWhiteboardCallback::onRemoveWhiteboardFileComplete);
}

void KelvoSessionWhiteboard::onSwitchWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  deliverFileReport("onSwitchWhiteboardFileComplete", result, fileId,
                    &IKelvoWhiteboardCallback::onSwitchWhiteboardFileComplete);
}

void KelvoSessionWhiteboard::onSaveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId,
                                                          const std::string& path, bool thumbnail) {
  const int32_t mapped = mapEngineResult(result);
  // The thumbnail flag travels in the task and picks the host method only when the task runs.
  delivery_.deliver([mapped, fileId, path, thumbnail](IKelvoWhiteboardCallback& host) {
    if (thumbnail) {
      host.onSaveThumbImagesComplete(mapped, fileId.c_str(), path.c_str());
    } else {
      host.onSaveWhiteboardFileComplete(mapped, fileId.c_str(), path.c_str());
    }
  });
}

void KelvoSessionWhiteboard::onSaveWhiteboardFileProgress(const std::string& fileId, uint32_t page, uint32_t total,
                                                          bool thumbnail) {
  delivery_.deliver([fileId, page, total, thumbnail](IKelvoWhiteboardCallback& host) {
    if (thumbnail) {
      host.onSaveThumbImagesProgress(fileId.c_str(), page, total);
    } else {
      host.onSaveWhiteboardFileProgress(fileId.c_str(), page, total);
    }
  });
}

void KelvoSessionWhiteboard::onVisionShareStart(orvane::UserID user) {
  // The user is taken by value and only its userId string is copied into the task.
  delivery_.deliver([id = user.userId](IKelvoWhiteboardCallback& host) { host.onVisionShareStart(id.c_str()); });
}

void KelvoSessionWhiteboard::onVisionShareStop(orvane::UserID user) {
  delivery_.deliver([id = user.userId](IKelvoWhiteboardCallback& host) { host.onVisionShareStop(id.c_str()); });
}

void KelvoSessionWhiteboard::onUndoStatusChanged(bool canUndo) {
  // Logged on the engine's thread before the hand-over; the redo report below does the same.
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::onUndoStatusChanged, undo: " << canUndo << " [" << uniqueId()
                          << "]";
  delivery_.deliver([canUndo](IKelvoWhiteboardCallback& host) { host.onUndoStatusChanged(canUndo); });
}

void KelvoSessionWhiteboard::onRedoStatusChanged(bool canRedo) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::onRedoStatusChanged, redo: " << canRedo << " [" << uniqueId()
                          << "]";
  delivery_.deliver([canRedo](IKelvoWhiteboardCallback& host) { host.onRedoStatusChanged(canRedo); });
}

void KelvoSessionWhiteboard::onDrawEvent(OrvaneWbDrawEvent event) {
  const auto value = static_cast<uint32_t>(event);
  // The enum is cast before capture, so the task holds a plain number.
  delivery_.deliver([this, value](IKelvoWhiteboardCallback& host) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::onDrawEvent, event: " << value
                            << ", callback_: " << static_cast<const void*>(&host) << " [" << uniqueId() << "]";
    host.onDrawEvent(value);
  });
}

void KelvoSessionWhiteboard::onWndCreated(void* window, void* renderView) {
  // The window and render view go over as raw pointer values; deliverWaiting is the only waiting
  // hand-over in this file, used for these two window reports alone.
  delivery_.deliverWaiting([window, renderView](IKelvoWhiteboardCallback& host) { host.onWndCreated(window, renderView); });
}

void KelvoSessionWhiteboard::onWndDestroyed(void* window, void* renderView) {
  delivery_.deliverWaiting(
      [window, renderView](IKelvoWhiteboardCallback& host) { host.onWndDestroyed(window, renderView); });
}

// desc and extra are captured by value, so the task does not depend on the engine's strings
// outliving this call.
void KelvoSessionWhiteboard::onErrorReport(int type, const std::string& desc, int code, const std::string& extra) {
  // The statistics go out on the notification thread too, after the host was called.
  runOnNotifyThread([this, type, desc, code, extra] { deliverErrorReport(type, desc, code, extra); });
}

void KelvoSessionWhiteboard::deliverErrorReport(int type, const std::string& desc, int code, const std::string& extra) {
  // Example: type 4 gives kStatsRenderFboFailed and no host code, so only reportErrorStats runs;
  // type 2 gives 0 and the report is dropped with nothing logged.
  const int32_t event = errorStatsEvent(type);
  if (event == 0) {
    return;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::onErrorReport, event: " << type << ", desc: " << desc
                          << ", code: " << code << " [" << uniqueId() << "]";
  // hostCode points to a string literal, so capturing the pointer alone keeps it valid inside the
  // task.
  if (const char* hostCode = hostErrorCode(type)) {
    // On this thread the delivery calls the host at once.
    delivery_.deliver([hostCode, desc](IKelvoWhiteboardCallback& host) {
      // Both fields of info point into storage that outlives the host call: the literal and the
      // task's own copy of desc.
      const KelvoErrorInfo info{hostCode, desc.c_str()};
      host.onErrorReport(&info);
    });
  }
  // Runs after the host hand-over, for every type that passed the event check, whether or not the
  // host was told.
  reportErrorStats(event, code, desc, extra);
}

}  // namespace kelvo
