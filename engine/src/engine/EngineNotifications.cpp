// The controller's reports as the engine passes them on: most reach the sink on the thread that
// reported them, some only when a value changed; outgoing messages and clear requests move to the
// work thread (EngineJoinAndMessages.cpp). The reports that drive the render reach it through
// render_ with no engine lock held, on the reporting thread (a render thread among them); the two
// that change a kept render setting (the limit, the aspect ratio synced) go through forwardToRender,
// so a render being made gets them too.
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/FileSaveReport.h"
#include "foundation/LogMessage.h"

namespace {
// Status 2 is the image status treated as a failed download; the two error codes tell the sink
// whether a report came from a download or a drawing.
constexpr OrvaneImageStatus kImageFailed = 2;
constexpr int kErrorDownload = 5;
constexpr int kErrorDraw = 1;

// Current goes in the high 32 bits and total in the low ones, so one atomic compares both: current
// 3, total 10 packs to 12884901898 (3 × 2^32 + 10).
uint64_t packPageNums(uint32_t current, uint32_t total) { return (uint64_t{current} << 32) | total; }
}  // namespace

// Read under the same mutex onVisionLimited writes with; width and height are each locked on their
// own.
uint32_t COrvaneWbEngineImpl::limitWidth() {
    std::lock_guard<std::mutex> lock(notifyStateMutex_);
    return limitWidth_;
}

uint32_t COrvaneWbEngineImpl::limitHeight() {
    std::lock_guard<std::mutex> lock(notifyStateMutex_);
    return limitHeight_;
}

void COrvaneWbEngineImpl::onPageNumUpdate(uint32_t current, uint32_t total) {
    const EngineCalls::Scope inCall(calls_);
    // Stored on every call, sink or not, so a sink set later hears only of later changes.
    if (lastPageNums_.exchange(packPageNums(current, total)) != packPageNums(current, total)) {
        sink_.call([&](IOrvaneWbEngineSink& sink) {
            sink.onPageNumUpdated(current, total);
            sink.onWhiteboardContentUpdate();
        });
    }
    // Undo and redo are checked on every page report, changed pages or not.
    checkUndoRedoStatus();
}

void COrvaneWbEngineImpl::onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status,
                                                const std::string& detail) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) {
        sink.onDownloadImageResult(index, url, status, detail);
        // A failed download also becomes an error report with code 5 and text "Download <url>
        // fail. <detail>".
        if (status == kImageFailed) sink.onErrorReport(kErrorDownload, "Download " + url + " fail. " + detail, -1, "");
    });
}

void COrvaneWbEngineImpl::onWhiteboardViewInfoUpdate(OvPoint offset, OvSize size, OvPoint scale) {
    const EngineCalls::Scope inCall(calls_);
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::onWhiteboardViewInfoUpdate offset = [" << offset.x << ","
                             << offset.y << "], size = [" << size.width << "," << size.height << "], scale = ["
                             << scale.x << "," << scale.y << "]";
    // Only scale.x is compared and passed on; offset, size and scale.y are only logged. Vision is
    // sent on every call.
    if (lastScale_.exchange(scale.x) != scale.x) {
        sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onWhiteboardViewInfoUpdate(scale.x); });
    }
    sendVisionMsgToObserver();
}

void COrvaneWbEngineImpl::onWhiteboardContentUpdate() {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onWhiteboardContentUpdate(); });
}

void COrvaneWbEngineImpl::onWhiteboardFileAdd(OrvaneResult result, const std::string& fileId) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onAddWhiteboardFileComplete(result, fileId); });
}

void COrvaneWbEngineImpl::onWhiteboardFileRemove(OrvaneResult result, std::string fileId) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onRemoveWhiteboardFileComplete(result, fileId); });
}

void COrvaneWbEngineImpl::onWhiteboardFileSwitch(OrvaneResult result, const std::string& fileId) {
    const EngineCalls::Scope inCall(calls_);
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(notifyStateMutex_);
        // Compared and stored together under the lock; the sink is called after release, so a sink
        // that calls back into the engine does not meet the held mutex.
        changed = lastSwitchedFileId_ != fileId;
        lastSwitchedFileId_ = fileId;
    }
    if (changed) sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onSwitchWhiteboardFileComplete(result, fileId); });
    // On every switch, changed or not: the new document may show through the board.
    setRenderOpaque();
}

void COrvaneWbEngineImpl::onWhiteboardFileSave(const std::string& fileId, const std::string& path, uint32_t page,
                                               uint32_t total, bool thumbnail) {
    const EngineCalls::Scope inCall(calls_);
    // The sink gets the save through reportWhiteboardFileSave, which receives all the arguments
    // given here.
    sink_.call([&](IOrvaneWbEngineSink& sink) { reportWhiteboardFileSave(sink, fileId, path, page, total, thumbnail, 0); });
}

// These reports go to the sink on the reporting thread every time, with no change check.
void COrvaneWbEngineImpl::onScaleWhiteboardView(float scale, int x, int y) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onScaleWhiteboardView(scale, x, y); });
}

void COrvaneWbEngineImpl::onMoveWhiteboardView(int dx, int dy) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onMoveWhiteboardView(dx, dy); });
}

void COrvaneWbEngineImpl::onVisionShareStart(orvane::UserID user) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onVisionShareStart(user); });
}

void COrvaneWbEngineImpl::onVisionShareStop(orvane::UserID user) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onVisionShareStop(user); });
}

void COrvaneWbEngineImpl::onVisionLockStop() {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onVisionLockStop(); });
}

void COrvaneWbEngineImpl::onUndoRedoStatus(bool canUndo, bool canRedo) {
    const EngineCalls::Scope inCall(calls_);
    // Each compared on its own; stored also without a sink.
    if (undoState_.exchange(canUndo) != canUndo) {
        sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onUndoStatusChanged(canUndo); });
    }
    if (redoState_.exchange(canRedo) != canRedo) {
        sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onRedoStatusChanged(canRedo); });
    }
}

void COrvaneWbEngineImpl::onVisionLimited(uint32_t width, uint32_t height) {
    const EngineCalls::Scope inCall(calls_);
    {
        std::lock_guard<std::mutex> lock(notifyStateMutex_);
        // Only a report of the limit already kept changes nothing; one changed side moves it.
        if (width == limitWidth_ && height == limitHeight_) return;
        limitWidth_ = width;
        limitHeight_ = height;
    }
    // Forwarded after the lock is released: the kept render and the external render both get the
    // new limit.
    forwardToRender([width, height](IOrvaneWbRender& render) { render.setLimitSize(width, height); });
    externalRender_.use([&](IOrvaneWbExternalRender& render) { render.setLimitSize(width, height); });
}

void COrvaneWbEngineImpl::onDrawEvent(OrvaneWbDrawEvent event) {
    const EngineCalls::Scope inCall(calls_);
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onDrawEvent(event); });
}

// The board replay started by recordAll in setDataObserver reaches the observer through here, one
// message per call.
void COrvaneWbEngineImpl::onRecordedData(std::string text) {
    const EngineCalls::Scope inCall(calls_);
    dataObserver_.call([&](IOrvaneWbDataObserver& observer) {
        observer.onDataMsg(text.data(), static_cast<uint32_t>(text.size()));
    });
}

void COrvaneWbEngineImpl::onDrawError(std::string text, int code, std::string detail) {
    const EngineCalls::Scope inCall(calls_);
    // Drawing errors carry code 1, with the controller's own code and detail passed through
    // unchanged.
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onErrorReport(kErrorDraw, text, code, detail); });
}

void COrvaneWbEngineImpl::onAspectRatioSynced() {
    const EngineCalls::Scope inCall(calls_);
    ORVANE_LOG_THIS(LS_INFO) << "onAspectRatioSynced";
    // Flagged before forwarding; the UI response setting is read under windowMutex_ and forwarded
    // after that lock is released.
    aspectRatioSynced_ = true;
    bool uiResponse = true;
    {
        std::lock_guard<std::mutex> lock(windowMutex_);
        uiResponse = renderSettings_.uiResponse;
    }
    forwardToRender([uiResponse](IOrvaneWbRender& render) { render.enableUIResponse(uiResponse); });
}

void COrvaneWbEngineImpl::onPdfOpen(const std::string& fileId, const std::shared_ptr<OrvanePdfFile>& file) {
    const EngineCalls::Scope inCall(calls_);
    // The PDF reports go straight to render_.use, not forwardToRender, so they are not kept for a
    // render made later.
    render_.use([&](IOrvaneWbRender& render) { render.openPdf(fileId, file); });
}

void COrvaneWbEngineImpl::onPdfClose(const std::string& fileId) {
    const EngineCalls::Scope inCall(calls_);
    render_.use([&](IOrvaneWbRender& render) { render.closePdf(fileId); });
}

void COrvaneWbEngineImpl::onPdfShow(const std::string& fileId) {
    const EngineCalls::Scope inCall(calls_);
    render_.use([&](IOrvaneWbRender& render) { render.showPdf(fileId); });
}

void COrvaneWbEngineImpl::onPdfHide(const std::string& fileId) {
    const EngineCalls::Scope inCall(calls_);
    render_.use([&](IOrvaneWbRender& render) { render.hidePdf(fileId); });
}

void COrvaneWbEngineImpl::onPdfSnapshotRequest(const std::string& fileId, OrvaneSnapshotMode mode,
                                               const std::string& dir) {
    const EngineCalls::Scope inCall(calls_);
    render_.use([&](IOrvaneWbRender& render) { render.snapshotPdfRequest(fileId, mode, dir); });
}

void COrvaneWbEngineImpl::onPdfSaveRequest(const std::string& fileId, uint32_t page, const std::string& dir) {
    const EngineCalls::Scope inCall(calls_);
    render_.use([&](IOrvaneWbRender& render) { render.savePdfRequest(fileId, page, dir); });
}
