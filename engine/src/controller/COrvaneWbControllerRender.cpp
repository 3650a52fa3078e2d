// Drawing passes of the render thread. Each holds docMutex for its whole walk, so the work thread
// cannot change pages or canvases under it. Each runs through renderPasses_, so destroying the
// controller waits for a pass in flight and a pass that starts after destruction began does nothing.
//
// A pass normally draws the current page. While an off-screen picture is pending (a snapshot or the
// pages of a document being saved) the pass renders that one picture instead and asks for the next
// frame. The notifications of an off-screen picture are queued while docMutex is held and delivered
// after it is released, so the engine callback never runs under docMutex. So is the drawn region a
// page reports from inside its drawing pass.
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"
#include "shapes/IOvShapeObj.h"

namespace {

// Results the canvases report while this thread renders an off-screen picture. The canvas reports
// through onSnapshotNotify from inside its drawOsr; the pass reads the result right after.
thread_local std::vector<std::pair<OrvaneResult, std::string>>* tOsrResults = nullptr;

struct OsrResultScope {
    explicit OsrResultScope(std::vector<std::pair<OrvaneResult, std::string>>& results) : prev(tOsrResults) {
        tOsrResults = &results;
    }
    ~OsrResultScope() { tOsrResults = prev; }
    std::vector<std::pair<OrvaneResult, std::string>>* prev;
};

constexpr OrvaneResult kPictureFailed = -2;

// Reports queued on this thread while a pass holds the locks; delivered after they are released.
thread_local std::vector<std::function<void()>>* tPassReports = nullptr;

struct PassReportScope {
    explicit PassReportScope(std::vector<std::function<void()>>& reports) : prev(tPassReports) {
        tPassReports = &reports;
    }
    ~PassReportScope() { tPassReports = prev; }
    std::vector<std::function<void()>>* prev;
};

void deliver(std::vector<std::function<void()>>& reports) {
    for (auto& report : reports) report();
    reports.clear();
}

}  // namespace

void COrvaneWbControllerImpl::draw(void* frame) {
    renderPasses_.call([&](COrvaneWbControllerImpl*) { drawPass(frame); });
}

void COrvaneWbControllerImpl::drawPass(void* frame) {
    bool offscreen = false;
    std::vector<std::function<void()>> reports;
    {
        PassReportScope scope(reports);
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        beginPassView();
        for (auto& retired : retiredCanvases) {
            if (retired) retired->clearDraw(frame);
        }
        retiredCanvases.clear();
        offscreen = offscreenPending;
        if (!offscreen) {
            if (currentCanvas) currentCanvas->draw(frame, showDraws_);
            // The overlays lie above the page: position marks, then laser pointers in map order.
            std::lock_guard<std::recursive_mutex> overlays(overlayMutex);
            if (eraserPosShape) eraserPosShape->draw(frame);
            if (penPosShape) penPosShape->draw(frame);
            for (auto& [id, laser] : laserShapes) {
                if (laser) laser->draw(frame);
            }
        }
    }
    deliver(reports);
    if (offscreen) {
        // Nothing else is drawn in this pass; the next frame shows the page again or renders the
        // next page of a save.
        drawOsrPass(frame);
        callObjUpdateObserver();
    }
}

void COrvaneWbControllerImpl::drawOsr(void* frame) {
    renderPasses_.call([&](COrvaneWbControllerImpl*) { drawOsrPass(frame); });
}

void COrvaneWbControllerImpl::drawOsrPass(void* frame) {
    std::vector<std::function<void()>> reports;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        drawOsrLocked(frame, reports);
    }
    deliver(reports);
}

void COrvaneWbControllerImpl::drawOsrLocked(void* frame, std::vector<std::function<void()>>& reports) {
    if (!offscreenPending) return;
    if (saveFile) {
        drawSavePageLocked(frame, reports);
        return;
    }
    // A snapshot. It is taken by this pass whatever happens, so later passes draw normally again.
    offscreenPending = false;
    if (!snapshotPending) return;
    snapshotPending = false;
    const std::string path = snapshotPath;
    if (!currentCanvas) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::drawOsr no page to snapshot";
        reports.emplace_back([this, path] { onSnapshoted(kPictureFailed, path); });
        return;
    }
    std::vector<std::pair<OrvaneResult, std::string>> results;
    {
        OsrResultScope scope(results);
        currentCanvas->drawOsr(frame, offscreenMode, path);
    }
    if (results.empty()) results.emplace_back(kPictureFailed, path);
    for (const auto& [result, written] : results) {
        reports.emplace_back([this, result = result, written = written] { onSnapshoted(result, written); });
    }
}

void COrvaneWbControllerImpl::drawSavePageLocked(void* frame, std::vector<std::function<void()>>& reports) {
    const std::shared_ptr<OrvaneWbFile> file = saveFile;
    const uint32_t pageCount = file->getPageCount();
    // A snapshot asked for during the save is taken by the next pass.
    auto endSave = [this] {
        offscreenPending = snapshotPending;
        saveFile.reset();
    };
    auto it = canvases.find(savePageId);
    if (it != canvases.end() && it->second) {
        const std::shared_ptr<IOrvaneWbCanvas> canvas = it->second;
        std::string path;
        OrvaneResult result = kPictureFailed;
        if (!pagePicturePath(saveDir, saveMode, file->fileId, savePageIndex, canvas->getBgColor().a == 0, path)) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::drawOsr refused document id for a picture name";
        } else {
            std::vector<std::pair<OrvaneResult, std::string>> results;
            {
                OsrResultScope scope(results);
                canvas->drawOsr(frame, saveMode, path);
            }
            if (!results.empty()) result = results.back().first;
        }
        if (result != 0) {
            // A page that could not be written ends the save: the engine must never report the
            // document as saved. The failure goes out as a failed picture with its path.
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::drawOsr save failed page " << savePageIndex + 1
                                      << " result " << result;
            endSave();
            reports.emplace_back([this, result, path] {
                withCallback([&](Callback& c) { c.onSnapshotComplete(result, path); });
            });
            return;
        }
        if (savePageIndex < savedPaths.size()) savedPaths[savePageIndex] = path;
    }
    savePageIndex += 1;
    const uint32_t done = savePageIndex;
    const std::string id = file->fileId;
    const std::string dir = saveDir;
    if (file->type == kOrvaneFilePdf) {
        reports.emplace_back([this, id, done, dir] {
            withCallback([&](Callback& c) { c.onPdfSaveRequest(id, done, dir); });
        });
    } else {
        const bool thumbnail = saveMode == kOrvaneSnapshotThumbnail || saveMode == kOrvaneSnapshotFitBoardSmall;
        reports.emplace_back([this, id, dir, done, pageCount, thumbnail] {
            withCallback([&](Callback& c) { c.onWhiteboardFileSave(id, dir, done, pageCount, thumbnail); });
        });
    }
    if (savePageIndex < pageCount) {
        // A PDF document shows all its pages on one canvas, which stays.
        if (file->type != kOrvaneFilePdf) savePageId = file->toPageID(savePageIndex);
    } else {
        endSave();
    }
}

void COrvaneWbControllerImpl::drawTex(void* frame) {
    renderPasses_.call([&](COrvaneWbControllerImpl*) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        beginPassView();
        if (currentCanvas) currentCanvas->drawTex(frame, showDraws_);
    });
}

void COrvaneWbControllerImpl::clearDraw(void* frame) {
    renderPasses_.call([&](COrvaneWbControllerImpl*) { clearDrawPass(frame); });
}

void COrvaneWbControllerImpl::clearDrawPass(void* frame) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    for (auto& [pageId, canvas] : canvases) {
        if (canvas) canvas->clearDraw(frame);
    }
    for (auto& retired : retiredCanvases) {
        if (retired) retired->clearDraw(frame);
    }
    retiredCanvases.clear();
    std::lock_guard<std::recursive_mutex> overlays(overlayMutex);
    for (auto& [id, laser] : laserShapes) {
        if (laser) laser->clearDraw(frame);
    }
    if (eraserPosShape) eraserPosShape->clearDraw(frame);
    if (penPosShape) penPosShape->clearDraw(frame);
}

bool COrvaneWbControllerImpl::queuePassReport(std::function<void()> report) {
    if (tPassReports == nullptr) return false;
    tPassReports->push_back(std::move(report));
    return true;
}

void COrvaneWbControllerImpl::onSnapshotNotify(OrvaneResult result, const std::string& path) {
    if (tOsrResults != nullptr) {
        // Reported from inside an off-screen pass of this thread: the pass reads it.
        tOsrResults->emplace_back(result, path);
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (saveFile) return;  // a save reports its own progress
    }
    onSnapshoted(result, path);
}

void COrvaneWbControllerImpl::enableLocalDrawMode(bool on) {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::enableLocalDrawMode " << (on ? 1 : 0);
    localDrawMode = on;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        for (auto& [pageId, canvas] : canvases) {
            if (canvas) canvas->enableLocalDrawMode(on);
        }
    }
    withCmdObserver([on](cmdObserver& o) { o.onLocalDrawModeChange(on); });
}

void COrvaneWbControllerImpl::showDraws(bool on) {
    showDraws_ = on;
    withCmdObserver([](cmdObserver& o) { o.onShapeUnselected(); });
    callObjUpdateObserver();  // a new frame without or with the shapes
}

void COrvaneWbControllerImpl::setWindowShared(bool on) { windowShared = on; }

int COrvaneWbControllerImpl::getStats(OrvaneWbControllerStats& stats) {
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (currentCanvas) currentCanvas->getObjCountInfo(stats.curLocalCnt, stats.curTotalCnt, stats.curVisibleCnt);
    }
    stats.objMsgSendCnt = objMsgSendCnt;
    stats.objMsgRecvCnt = objMsgRecvCnt;
    return 0;
}
