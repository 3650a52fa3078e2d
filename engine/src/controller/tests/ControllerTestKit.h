// Recording fakes of the engine callback and the input-controller observer, and a controller that
// exposes its document set-up for tests.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "controller/COrvaneWbControllerImpl.h"
#include "controller/tests/DocumentSetUpController.h"
#include "documents/tests/FakePdfFile.h"
#include "foundation/TextForms.h"

namespace ctltest {

// Call strings shared by the recording fakes; the mutex lets the controller report from any of its
// threads while the test reads.
class Recorder {
public:
    void rec(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Swaps the list out under the lock, so it returns all calls so far and leaves none behind;
    // two takes in a row never return the same call.
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        out.swap(calls_);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

// Callback whose notifications do nothing except page numbers, file switches, undo/redo state,
// draw events, errors and PDF open, close, show and hide, which are recorded as text.
struct RecordingCallback : IOrvaneWbController::Callback, Recorder {
    void onSendMsgData(std::string&&, OrvaneMsgSendType, bool) override {}
    void onSendClearReq(OrvaneClearReqType, OrvaneClearReqType, std::string, std::string, std::vector<OvShapeID>) override {}
    void onPageNumUpdate(uint32_t current, uint32_t total) override {
        rec("pages " + std::to_string(current) + "/" + std::to_string(total));
    }
    void onDownloadImageResult(uint32_t, const std::string&, OrvaneImageStatus, const std::string&) override {}
    void onWhiteboardViewInfoUpdate(OvPoint, OvSize, OvPoint) override {}
    void onWhiteboardContentUpdate() override {}
    void onSnapshotComplete(OrvaneResult, const std::string&) override {}
    void onSnapshotPartDone(OrvaneResult, bool, bool, const std::string&) override {}
    void onSnapPdfPageDone(const std::string&, const std::string&, const std::string&, uint32_t, uint32_t) override {}
    void onWhiteboardFileAdd(OrvaneResult, const std::string&) override {}
    void onWhiteboardFileRemove(OrvaneResult, std::string) override {}
    void onWhiteboardFileSwitch(OrvaneResult r, const std::string& id) override {
        rec("switch " + std::to_string(r) + " " + id);
    }
    void onWhiteboardFileSave(const std::string&, const std::string&, uint32_t, uint32_t, bool) override {}
    void onDrawRgnUpdate(OvPoint, OvSize, OvSize) override {}
    void onScaleWhiteboardView(float, int, int) override {}
    void onMoveWhiteboardView(int, int) override {}
    void onVisionShareStart(orvane::UserID) override {}
    void onVisionShareStop(orvane::UserID) override {}
    void onVisionLockStop() override {}
    // Each flag is one digit, undo then redo: "undo 10" means undo only.
    void onUndoRedoStatus(bool u, bool r) override { rec(std::string("undo ") + (u ? "1" : "0") + (r ? "1" : "0")); }
    void onVisionLimited(uint32_t, uint32_t) override {}
    void onDrawEvent(OrvaneWbDrawEvent e) override { rec("event " + std::to_string(e)); }
    void onRecordedData(std::string) override {}
    void onDrawError(std::string text, int code, std::string detail) override {
        rec("error " + text + " " + std::to_string(code) + " " + detail);
    }
    void onAspectRatioSynced() override {}
    void onPdfOpen(const std::string& id, const std::shared_ptr<OrvanePdfFile>& file) override {
        // Records whether a file object came with the open: "file" or "null".
        rec("open " + id + (file ? " file" : " null"));
    }
    void onPdfClose(const std::string& id) override { rec("close " + id); }
    void onPdfShow(const std::string& id) override { rec("show " + id); }
    void onPdfHide(const std::string& id) override { rec("hide " + id); }
    void onPdfSnapshotRequest(const std::string&, OrvaneSnapshotMode, const std::string&) override {}
    void onPdfSaveRequest(const std::string&, uint32_t, const std::string&) override {}
};

// Observer that records only page updates and role changes; everything else it receives is
// ignored.
struct RecordingObserver : IOrvaneWbController::cmdObserver, Recorder {
    void onPageUpdate(const std::string& pageId) override { rec("page " + pageId); }
    void onImageCompleted(std::shared_ptr<IOvShapeObj>, OvShapeObjInfo&) override {}
    void onMediaCompleted(std::shared_ptr<IOvShapeObj>, OvShapeObjInfo&) override {}
    void onVanishPenUpdated(std::shared_ptr<IOvShapeObj>) override {}
    void onClearCompleted(const std::vector<std::shared_ptr<IOvShapeObj>>&, bool) override {}
    void onClearPageList(std::vector<std::string>) override {}
    void onClearObjects(const std::vector<std::shared_ptr<IOvShapeObj>>&) override {}
    void onShapeUnselected() override {}
    void onRoleTypeChange(OrvaneRoleType role) override { rec("role " + std::to_string(role)); }
    void onLocalDrawModeChange(bool) override {}
    void onCursorAdd(OrvaneCursor) override {}
    void onCursorUpdate(OrvaneCursor) override {}
    void onCursorRemove(orvane::UserID) override {}
};

// The controller with its document set-up and some of its state reachable from tests.
class TestController : public DocumentSetUpController {
public:
    // Whether another thread could take docMutex now: false while some thread holds it.
    bool docMutexFree() {
        // The check runs on a new thread because docMutex is recursive: try_lock on a thread
        // already holding it would succeed and hide the hold; get() waits for the answer.
        return std::async(std::launch::async, [this] {
                   if (!docMutex.try_lock()) return false;
                   docMutex.unlock();
                   return true;
               }).get();
    }
    // True when the controller keeps a canvas for the page id.
    bool hasCanvas(const std::string& pageId) { return getCanvasPtr(pageId) != nullptr; }
    // Read under docMutex, like all the accessors below, so tests do not race the controller's
    // threads.
    size_t retiredCount() {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        return retiredCanvases.size();
    }
    // The canvas kept aside for a page that is not listed, or null.
    std::shared_ptr<IOrvaneWbCanvas> canvasSetAside(const std::string& pageId) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto it = removedPages.find(pageId);
        return it == removedPages.end() ? nullptr : it->second;
    }
    // Forgets the canvas kept aside for a page, as the oldest is when too many are kept.
    void forgetSetAside(const std::string& pageId) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        removedPages.erase(pageId);
        // Also removes the id from the order list, so the map and its order stay in step.
        removedPagesOrder.erase(std::remove(removedPagesOrder.begin(), removedPagesOrder.end(), pageId),
                                removedPagesOrder.end());
    }
    void setPageVision(OvVision v) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        pageVision = v;
    }
    void setViewSize(OvSize size) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionCtx.setViewSize(size);
    }
    // The view of the current page: size in pixels, pixels per board unit, board point at the top left.
    bool setView(OvSize size, OvPoint scale, OvPoint offset) {
        // True only when both parts are accepted; if the size is refused, the && skips setting
        // scale and offset.
        bool set = false;
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            set = visionCtx.setViewSize(size) && visionCtx.set(scale, offset);
        }
        // Runs after the lock is released and even when the view was not set.
        wbSeenAreaUpdated();
        return set;
    }
    void setHotZone(float size) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        hotZoneSize = size;
    }
};

// Every test controller gets id "wb-1", scale mode 0 and zoom enabled; width and height default to
// zero.
inline OrvaneWbCtrlConfig config(uint32_t mode = 0, float w = 0, float h = 0, uint32_t ratioMode = 0) {
    OrvaneWbCtrlConfig c;
    c.id = "wb-1";
    c.mode = mode;
    c.width = w;
    c.height = h;
    c.ratioMode = ratioMode;
    c.scaleMode = 0;
    c.enableZoom = true;
    return c;
}

}  // namespace ctltest
