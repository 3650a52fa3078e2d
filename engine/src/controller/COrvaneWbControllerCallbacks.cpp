// Events that reach the controller from below: shapes and canvases asking for a new frame or
// reporting snapshots and drawn regions, and documents reporting their PDF views. PDF events come on
// the render host's threads; they are only handed to the download helper there, which runs them on
// the engine's work thread (postStep).
#include "controller/COrvaneWbControllerImpl.h"
#include <utility>

#include "foundation/LogMessage.h"
#include "shapes/IOvShapeObj.h"

void COrvaneWbControllerImpl::onSnapshoted(OrvaneResult result, const std::string& path) {
    if (snapshotPartPending.exchange(false)) {
        withCallback([&](Callback& c) { c.onSnapshotPartDone(result, false, false, path); });
    } else {
        withCallback([&](Callback& c) { c.onSnapshotComplete(result, path); });
    }
}

namespace {
// Set while this thread edits a shape under its canvas's lock (editShape): a frame request the
// edit makes is held until the lock is released.
thread_local bool tEditingShape = false;
thread_local bool tFrameRequested = false;
}  // namespace

void COrvaneWbControllerImpl::shapeUpdated(OvRect) {
    if (tEditingShape) {
        tFrameRequested = true;
        return;
    }
    callObjUpdateObserver();
}

void COrvaneWbControllerImpl::editShape(std::shared_ptr<IOrvaneWbCanvas> canvas,
                                        const std::shared_ptr<IOvShapeObj>& shape,
                                        const std::function<void(IOvShapeObj&)>& edit) {
    if (!shape) return;
    if (!canvas) canvas = pageHolder(shape->getPageId());
    const bool outer = !tEditingShape;
    tEditingShape = true;
    if (canvas) {
        canvas->editShapeObj(shape, edit);
    } else {
        edit(*shape);
    }
    if (!outer) return;
    tEditingShape = false;
    if (std::exchange(tFrameRequested, false)) callObjUpdateObserver();
}

// The input controller's edits of the shapes it draws: the canvas is looked up under docMutex,
// which is released before the canvas lock is taken.
void COrvaneWbControllerImpl::editShapeObj(const std::shared_ptr<IOvShapeObj>& shape,
                                           const std::function<void(IOvShapeObj&)>& edit) {
    if (edit) editShape(nullptr, shape, edit);
}

void COrvaneWbControllerImpl::onDrawRgnUpdate(OvPoint scrollPos, OvSize viewSize, OvPoint contentSize) {
    const OvSize content{contentSize.x, contentSize.y};
    auto report = [this, scrollPos, viewSize, content] {
        withCallback([&](Callback& c) { c.onDrawRgnUpdate(scrollPos, viewSize, content); });
    };
    // Reported from inside a drawing pass, under docMutex and the page's locks: the pass delivers
    // it once they are released.
    if (!queuePassReport(report)) report();
}

void COrvaneWbControllerImpl::onViewInfoUpdate(OvPoint offset, OvPoint scale) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    visionCtx.setScale(scale);
    visionCtx.setOffset(offset);
    renderCtx.viewOffset = visionCtx.offset;
    renderCtx.scale = visionCtx.scale;
}

// A PDF view report takes no controller lock on the host's thread: the document's record waits for
// a report in flight when it goes, and may go while docMutex is held. The document is looked up by
// its id when the step runs: a report that waits in the queue while its document is removed, or
// while the controller goes, does nothing.
void COrvaneWbControllerImpl::onPdfLoaded(const std::string& fileId) {
    postStep([fileId](COrvaneWbControllerImpl& c) {
        if (auto file = c.getDocFile(fileId)) c.onPdfLoaded_i(file);
    });
}

void COrvaneWbControllerImpl::onPdfScrolled(const std::string& fileId, uint32_t page, float offset) {
    postStep([fileId, page, offset](COrvaneWbControllerImpl& c) {
        if (auto file = c.getDocFile(fileId)) c.onPdfScrolled_i(file, page, offset);
    });
}

void COrvaneWbControllerImpl::onPdfSnapshoted(const std::string& fileId, const std::string& path) {
    postStep([fileId, path](COrvaneWbControllerImpl& c) { c.onPdfSnapshoted_i(c.getDocFile(fileId), fileId, path); });
}

void COrvaneWbControllerImpl::onPdfLoaded_i(const std::shared_ptr<OrvaneWbFile>& file) {
    ORVANE_LOG(LS_INFO) << "onPdfLoaded_i fileId=" << (file ? file->fileId : std::string());
    if (!file) return;
    const std::shared_ptr<OrvanePdfFile> pdf = file->pdfInfo.pdfFile;
    if (!pdf) return;
    pdf->scrollTo(file->getCurPageNum(), file->pdfInfo.scrollOffset);
    file->setPdfPageState(pdf->getTotalPageNumber(), file->getCurPageNum());
    file->pdfInfo.pageSize = pdf->getPageSize();
    file->pdfInfo.totalHeight = pdf->getTotalHeight();
    updateDocView(file);
    if (file != getCurrentFile()) return;
    notifyPageUpdate(file->getCurPageNum(), file->getPageCount());
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        pdfDocPosLocked(file);
        visionCtx.setToInit(true);
    }
    wbSeenAreaUpdated();
    withCallback([&](Callback& c) { c.onPdfShow(file->fileId); });
}

void COrvaneWbControllerImpl::onPdfScrolled_i(const std::shared_ptr<OrvaneWbFile>& file, uint32_t page,
                                              float offset) {
    if (!file) return;
    if (page == file->getCurPageNum() && offset == file->pdfInfo.scrollOffset) return;
    file->pdfInfo.scrollOffset = offset;
    file->setPdfPageState(file->getPageCount(), page);
    file->version += 1;
    notifyPageUpdate(page, file->getPageCount());
    if (getUserRole() == kOrvaneRoleAdmin) sendFileResourceInfo(file->fileId);
}

namespace {

// Finds "whiteboard_bg_<name>_<digits>." in a path, the name as long as possible (the pattern
// "whiteboard_bg_(.*)_(\\d+)\\."). False when the path holds no such part.
bool parsePdfPicture(const std::string& path, std::string& name, std::string& digits) {
    static const std::string kPrefix = "whiteboard_bg_";
    const size_t at = path.find(kPrefix);
    if (at == std::string::npos) return false;
    const size_t start = at + kPrefix.size();
    for (size_t q = path.size(); q-- > start;) {
        if (path[q] != '_') continue;
        size_t end = q + 1;
        while (end < path.size() && path[end] >= '0' && path[end] <= '9') ++end;
        if (end == q + 1 || end >= path.size() || path[end] != '.') continue;
        name = path.substr(start, q - start);
        digits = path.substr(q + 1, end - q - 1);
        return true;
    }
    return false;
}

}  // namespace

void COrvaneWbControllerImpl::onPdfSnapshoted_i(const std::shared_ptr<OrvaneWbFile>& file,
                                                const std::string& fileId, const std::string& path) {
    std::string name, digits;
    if (!parsePdfPicture(path, name, digits)) {
        withCallback([&](Callback& c) { c.onSnapshotPartDone(0, true, false, path); });
        return;
    }
    // The render host names a saved page's picture after its PDF id and page number; a name of
    // "snapshot" is no saved page (page 0, which has no entry in the save's list).
    uint32_t page = 0;
    if (name != "snapshot") {
        page = digits.size() <= 9 ? static_cast<uint32_t>(std::stoul(digits)) : 0;
    }
    std::string boardPath;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (page >= 1 && page <= savedPaths.size()) boardPath = savedPaths[page - 1];
    }
    const uint32_t total = file ? file->getPageCount() : 0;
    withCallback([&](Callback& c) { c.onSnapPdfPageDone(fileId, boardPath, path, page, total); });
}

void COrvaneWbControllerImpl::closePdfPage(const std::shared_ptr<OrvaneWbFile>& file) {
    if (!file) return;
    withCallback([&](Callback& c) {
        ORVANE_LOG(LS_INFO) << "closePdfPage " << file->fileId;
        c.onPdfClose(file->fileId);
    });
}
