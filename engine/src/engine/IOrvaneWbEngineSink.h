// The reports of a whiteboard engine, implemented by the SDK session that owns it; the session moves
// them to its own thread.
//
// Threads: onSendData, onSendClearReq and onWhiteboardCleared (and the view region of the tick) come
// on the engine's work thread. Every other report comes on the thread that reported it to the
// engine: the work thread, a host thread that called a view operation, the render thread. The engine
// never holds one of its own locks while it calls a report.
//
// Re-entry: the whiteboard controller reports with none of its locks held, so a report may call
// back into the engine; but a message the controller writes on the work thread reaches onSendData
// inline, inside the operation that wrote it, so a report that calls an operation which reports
// again recurses. Queue such work instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controller/OrvaneWbControllerTypes.h"
#include "drawing/OvShapeID.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"

class IOrvaneWbEngineSink {
public:
    virtual ~IOrvaneWbEngineSink() = default;
    virtual void onSendData(const std::string& message, OrvaneMsgSendType type, bool finalState) = 0;
    virtual void onSendClearReq(OrvaneClearReqType clearType, OrvaneClearReqType subType,
                                const std::string& messageType, const std::string& id,
                                const std::vector<OvShapeID>& ids) = 0;
    virtual void onPageNumUpdated(uint32_t current, uint32_t total) = 0;
    virtual void onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status,
                                       const std::string& detail) = 0;
    virtual void onWhiteboardViewInfoUpdate(float scale) = 0;
    virtual void onWhiteboardContentUpdate() = 0;
    virtual void onSnapshotComplete(OrvaneResult result, const std::string& path) = 0;
    virtual void onSetWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) = 0;
    virtual void onAddWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) = 0;
    virtual void onRemoveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) = 0;
    virtual void onSwitchWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) = 0;
    // A slot the engine never calls; it keeps the place of a report this platform does not have.
    virtual void onUnusedReport() {}
    virtual void onSaveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId,
                                              const std::string& path, bool thumbnail) = 0;
    virtual void onSaveWhiteboardFileProgress(const std::string& fileId, uint32_t page, uint32_t total,
                                              bool thumbnail) = 0;
    virtual void onWhiteboardViewUpdated(float offsetX, float offsetY, float width, float height, float width2,
                                         float height2) = 0;
    virtual void onScaleWhiteboardView(float scale, int x, int y) = 0;
    virtual void onMoveWhiteboardView(int dx, int dy) = 0;
    virtual void onVisionShareStart(orvane::UserID user) = 0;
    virtual void onVisionShareStop(orvane::UserID user) = 0;
    virtual void onVisionLockStop() = 0;
    virtual void onRenderWndCreated(uint32_t id) = 0;
    virtual void onRenderWndDestroyed(uint32_t id) = 0;
    virtual void onMsgWndCreated(uint32_t id) = 0;
    virtual void onMsgWndDestroyed(uint32_t id) = 0;
    virtual void onUndoStatusChanged(bool canUndo) = 0;
    virtual void onRedoStatusChanged(bool canRedo) = 0;
    virtual void onDomainSwitch(const std::string& url, const std::string& host, const std::string& backHost,
                                bool success) = 0;
    virtual void onDrawEvent(OrvaneWbDrawEvent event) = 0;
    virtual void onWndCreated(void* window, void* handle) = 0;
    virtual void onWndDestroyed(void* window, void* handle) = 0;
    virtual void onWhiteboardCleared(int result, OrvaneClearReqType type) = 0;
    virtual void onErrorReport(int type, const std::string& message, int code, const std::string& extra) = 0;
};
