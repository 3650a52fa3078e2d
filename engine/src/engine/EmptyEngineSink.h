// An engine sink that ignores every report: a base for hosts and tools that handle only a few.
#pragma once

#include "engine/IOrvaneWbEngineSink.h"

// Every override has an empty body and the class keeps no state, so a derived sink overrides only
// the reports it needs and drops the rest silently.
class EmptyEngineSink : public IOrvaneWbEngineSink {
public:
    // A sink that keeps this override discards all outgoing data the engine hands it.
    void onSendData(const std::string&, OrvaneMsgSendType, bool) override {}
    void onSendClearReq(OrvaneClearReqType, OrvaneClearReqType, const std::string&, const std::string&,
                        const std::vector<OvShapeID>&) override {}
    void onPageNumUpdated(uint32_t, uint32_t) override {}
    void onDownloadImageResult(uint32_t, const std::string&, OrvaneImageStatus, const std::string&) override {}
    void onWhiteboardViewInfoUpdate(float) override {}
    void onWhiteboardContentUpdate() override {}
    void onSnapshotComplete(OrvaneResult, const std::string&) override {}
    // The document commands report this on every outcome, passing the file that was current before
    // the change.
    void onSetWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    // Reported only on success, with result 0.
    void onAddWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    // Reported only on success; the default document "doc0" is refused before it can be reported.
    void onRemoveWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    // Reported only on failure; success arrives through the controller's notifications.
    void onSwitchWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    // Reported only on failure; the final flag is true for the thumbnail snapshot modes.
    void onSaveWhiteboardFileComplete(OrvaneResult, const std::string&, const std::string&, bool) override {}
    void onSaveWhiteboardFileProgress(const std::string&, uint32_t, uint32_t, bool) override {}
    // Receives the scroll offset x and y, the view width and height, then the content width and
    // height, as callbackNotify delivers them from the tick.
    void onWhiteboardViewUpdated(float, float, float, float, float, float) override {}
    void onScaleWhiteboardView(float, int, int) override {}
    void onMoveWhiteboardView(int, int) override {}
    void onVisionShareStart(orvane::UserID) override {}
    void onVisionShareStop(orvane::UserID) override {}
    void onVisionLockStop() override {}
    void onRenderWndCreated(uint32_t) override {}
    void onRenderWndDestroyed(uint32_t) override {}
    void onMsgWndCreated(uint32_t) override {}
    void onMsgWndDestroyed(uint32_t) override {}
    void onUndoStatusChanged(bool) override {}
    void onRedoStatusChanged(bool) override {}
    void onDomainSwitch(const std::string&, const std::string&, const std::string&, bool) override {}
    void onDrawEvent(OrvaneWbDrawEvent) override {}
    void onWndCreated(void*, void*) override {}
    void onWndDestroyed(void*, void*) override {}
    // Receives the controller's result from clearAllShapeObj, while clearWhiteBoard itself returns
    // 0 to its caller.
    void onWhiteboardCleared(int, OrvaneClearReqType) override {}
    void onErrorReport(int, const std::string&, int, const std::string&) override {}
};
