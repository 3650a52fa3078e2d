// The demo host's side of an engine: what a host application does with the engine's reports.
// Outgoing whiteboard messages are queued for the relay; every other report is ignored, as a host
// with no user interface of its own would.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/IOrvaneWbEngineSink.h"

class DemoHostSink : public IOrvaneWbEngineSink {
public:
    // The messages sent since the last call, oldest first. Called on the host's thread.
    std::vector<std::string> takeOutgoing();

    void onSendData(const std::string& message, OrvaneMsgSendType type, bool finalState) override;
    void onSendClearReq(OrvaneClearReqType, OrvaneClearReqType, const std::string&, const std::string&,
                        const std::vector<OvShapeID>&) override {}
    void onPageNumUpdated(uint32_t, uint32_t) override {}
    void onDownloadImageResult(uint32_t, const std::string&, OrvaneImageStatus, const std::string&) override {}
    void onWhiteboardViewInfoUpdate(float) override {}
    void onWhiteboardContentUpdate() override {}
    void onSnapshotComplete(OrvaneResult, const std::string&) override {}
    void onSetWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    void onAddWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    void onRemoveWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    void onSwitchWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    void onSaveWhiteboardFileComplete(OrvaneResult, const std::string&, const std::string&, bool) override {}
    void onSaveWhiteboardFileProgress(const std::string&, uint32_t, uint32_t, bool) override {}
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
    void onWhiteboardCleared(int, OrvaneClearReqType) override {}
    void onErrorReport(int, const std::string&, int, const std::string&) override {}

private:
    std::mutex mutex_;
    std::vector<std::string> outgoing_;
};
