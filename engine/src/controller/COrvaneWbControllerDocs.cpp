// Document switches, the PDF views of documents, the documents' view information and the removal
// of a document with its canvases.
#include <algorithm>

#include "board/ViewLimits.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"

// Makes file the current document. The old PDF is hidden, the new one is shown or opened, and the
// switch is announced. Then the board size and view are taken from the file and its current page
// is switched to. Each callback runs outside docMutex.
void COrvaneWbControllerImpl::onSwitchDoc(std::shared_ptr<OrvaneWbFile> file) {
    // A null file changes nothing, not even the view.
    if (!file) return;
    std::shared_ptr<OrvaneWbFile> old;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        old = currentFile;
    }
    // Switching to the document that is already current skips the PDF hide and show and the switch
    // callback. The board size, the view and the page switch below still run, so the view is
    // refreshed again.
    if (file != old) {
        // Only a PDF view that is already open is hidden. One that was never opened has nothing to
        // hide.
        if (old && old->pdfInfo.pdfFile && old->pdfInfo.pdfFile->isOpened()) {
            ORVANE_LOG_THIS(LS_INFO) << "onSwitchDoc hidePdf " << old->fileId;
            withCallback([&old](Callback& c) { c.onPdfHide(old->fileId); });
        }
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            currentFile = file;
            currentFileId = file->fileId;
        }
        // A PDF that is already open is only shown again. A PDF document without an open view is
        // opened here, which happens on its first switch.
        if (file->pdfInfo.pdfFile && file->pdfInfo.pdfFile->isOpened()) {
            ORVANE_LOG_THIS(LS_INFO) << "onSwitchDoc showPdf " << file->fileId;
            withCallback([&file](Callback& c) { c.onPdfShow(file->fileId); });
        } else if (file->type == kOrvaneFilePdf) {
            openPdfPage(file);
        }
        withCallback([&file](Callback& c) { c.onWhiteboardFileSwitch(0, file->fileId); });
    }
    PageSwitch change;
    bool found = false;
    // The target page is read before the lock. An id with no canvas ends the switch after the
    // board size and view have already been applied.
    const std::string page = file->getCurPageId();
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // The board size is set first, so the view information read just after applies to the new
        // document's board. The render context copies the size that visionCtx holds once it is
        // set.
        visionCtx.setBoardSize(file->docSize);
        renderCtx.boardWidth = visionCtx.boardSize.width;
        renderCtx.boardHeight = visionCtx.boardSize.height;
        file->getViewInfo(visionCtx);
        if (canvases.count(page)) {
            found = true;
            // The page switch is prepared under the lock. It is only announced after the lock is
            // released, together with the object update and the page numbers.
            change = switchPageLocked(page, true);
        }
    }
    if (!found) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::onSwitchDoc failed. not find page " << page;
        return;
    }
    announcePageSwitch(change);
    callObjUpdateObserver();
    notifyPageUpdate(file->getCurPageNum(), file->getPageCount());
}

// Creates the PDF view of a document and attaches it to the canvas of the document's current page.
// The host is asked to open it only while the document is still current.
void COrvaneWbControllerImpl::openPdfPage(const std::shared_ptr<OrvaneWbFile>& file) {
    if (!file) return;
    // The controller is the PDF's callback, so position updates from the view arrive through it.
    file->pdfInfo.callback = this;
    std::string prefix;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        prefix = whiteboardId;
    }
    // The whiteboard id read under the lock is passed as the prefix for the PDF file.
    const std::shared_ptr<OrvanePdfFile> pdf = file->createPdfFile(prefix);
    if (auto canvas = getCanvasPtr(file->getCurPageId())) canvas->setPdfFile(pdf);
    // For a document that is no longer current, the PDF is created and attached but the host is
    // not told. A later onSwitchDoc shows it once it reports as opened.
    if (file != getCurrentFile()) return;
    withCallback([&](Callback& c) {
        ORVANE_LOG_THIS(LS_INFO) << "openPdfPage " << file->url;
        // A document with an empty URL gets no open request, although its PDF object was created.
        if (!file->url.empty()) c.onPdfOpen(file->fileId, pdf);
    });
}

// The PDF view drives the whiteboard's position: its board position, shifted by the home offset.
// The view reports its position at the board's present scale and leaves the scale as it was, so
// the scale starts as the board's own: the board then moves onto the page the view shows (after a
// page turn, the page turned to), and the next view update keeps that page current.
void COrvaneWbControllerImpl::pdfDocPosLocked(const std::shared_ptr<OrvaneWbFile>& file) {
    // The name ends in Locked because the caller holds docMutex. onPdfDocPosUpdate is the wrapper
    // that takes the lock.
    if (!file || !file->pdfInfo.pdfFile) return;
    float scale = visionCtx.scale.x;
    OvPoint pos;
    file->pdfInfo.pdfFile->getWbPos(scale, pos);
    // An unusable scale leaves the view as it was. This check comes before the scale is used as a
    // divisor below.
    if (!orvane::isSaneScaleValue(scale)) return;
    // The home offset is converted from the home scale to the current one. For example,
    // initOffset.x 20 at initScale.x 1 and a scale of 2 adds 10 to pos.x.
    pos.x += visionCtx.initOffset.x * visionCtx.initScale.x / scale;
    pos.y += visionCtx.initOffset.y * visionCtx.initScale.y / scale;
    // The same scale is set on both axes.
    visionCtx.set({scale, scale}, pos);
}

void COrvaneWbControllerImpl::onPdfDocPosUpdate(const std::shared_ptr<OrvaneWbFile>& file) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    pdfDocPosLocked(file);
}

// Returns -7 when the current document is not a PDF and -6 when its PDF view is not open.
// Otherwise it jumps and returns 0.
int COrvaneWbControllerImpl::scrollToPage(uint32_t page) {
    const std::shared_ptr<OrvaneWbFile> file = getCurrentFile();
    if (!file || file->type != kOrvaneFilePdf) return -7;
    const std::shared_ptr<OrvanePdfFile> pdf = file->pdfInfo.pdfFile;
    if (!pdf || !pdf->isOpened()) return -6;
    pdf->jump(page);
    // The board position is recomputed from the view after the jump and before the seen area is
    // reported, so the report shows the page jumped to.
    onPdfDocPosUpdate(file);
    wbSeenAreaUpdated();
    return 0;
}

// Recomputes a document's view information from the current view size, scaleMode and enableZoom,
// and pushes the home position to the document's listed canvases.
void COrvaneWbControllerImpl::updateDocView(const std::shared_ptr<OrvaneWbFile>& file) {
    if (!file) return;
    bool send = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        file->updateViewInfo(visionCtx.viewSize, scaleMode, enableZoom);
        // Canvases get the home offset and scale only while the document's view information is
        // enabled. Pages without a listed canvas are skipped.
        if (file->viewInfoEnabled) {
            for (const auto& pageId : file->getPageIds()) {
                auto it = canvases.find(pageId);
                if (it != canvases.end() && it->second) it->second->setWhiteboardInitPos(file->initOffset, file->initScale);
            }
        }
        if (file == currentFile) {
            file->getViewInfo(visionCtx);
            // Resource info is sent only for the current document, only with crop-size sync on and
            // scaleMode 1. It is sent after the lock is released.
            send = syncCropSize_ && scaleMode == 1;
        }
    }
    if (send) sendFileResourceInfo(file->fileId);
}

// Erases the canvases of all the document's page ids from the listed pages. Ids that are not
// listed are ignored, and pages set aside are left as they are.
void COrvaneWbControllerImpl::removeDocCanvas(std::shared_ptr<OrvaneWbFile> file) {
    if (!file) return;
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    for (const auto& pageId : file->getPageIds()) canvases.erase(pageId);
}

// Gives a newly made canvas the received page view. This happens only while the default document
// is current and the page view has a positive width and height.
void COrvaneWbControllerImpl::checkInitVisionForNewPage(std::shared_ptr<IOrvaneWbCanvas> canvas) {
    if (!canvas) return;
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    if (currentFileId != kDefaultDocId || !(pageVision.width > 0) || !(pageVision.height > 0)) return;
    OvPoint scale{0, 0}, offset{0, 0};
    visionCtx.fromVision(pageVision, scale, offset);
    // A conversion that gives an unusable scale is dropped, and the canvas keeps its own view.
    if (!orvane::isSaneScale(scale)) return;
    // With a limited view, the scale and offset are clipped to the limits before the canvas takes
    // them.
    if (visionCtx.viewLimited) {
        scale = visionCtx.clipScale(scale);
        offset = visionCtx.clipOffset(offset);
    }
    canvas->setWhiteboardSeenArea(offset, scale);
}

// Re-derives the default document's view from the current aspect size and applies it to every
// listed page canvas of that document.
void COrvaneWbControllerImpl::updateDefaultDocAspectRatio(const std::string& fileId) {
    const std::shared_ptr<OrvaneWbFile> file = getDocFile(fileId);
    if (!file) return;
    file->initViewInfo(getAspectSize(), true, false);
    // updateDocView may already send resource info. With ratioMode 1 or 2 it is sent again below
    // with the raised version.
    updateDocView(file);
    bool send = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        for (const auto& pageId : file->getPageIds()) {
            auto it = canvases.find(pageId);
            if (it == canvases.end() || !it->second) continue;
            it->second->setWhiteboardAspectSize(file->docSize);
            it->second->setWhiteboardSeenArea(file->initOffset, file->initScale);
        }
        if (ratioMode == 1 || ratioMode == 2) {
            // The version is raised so that peers can tell this resource info apart from the one
            // sent before.
            ++file->version;
            send = true;
        }
        // Only when the document is current is the live view reset to the new home position.
        if (file == currentFile) {
            visionCtx.setBoardSize(file->docSize);
            renderCtx.boardWidth = file->docSize.width;
            visionCtx.setToInit(false);
            // With scalingBase 1, the base view scale and translation are put back on top of the
            // reset.
            if (scalingBase == 1) {
                visionCtx.setViewScale(viewBaseScale);
                visionCtx.setScaleCenterInitTranslate(visionCtx.scale, viewBaseTranslate.x, viewBaseTranslate.y);
            }
        }
    }
    if (send) sendFileResourceInfo(fileId);
}

// Applies the received page view to the default document, only while it is current and the page
// view has a positive size.
void COrvaneWbControllerImpl::checkInitVision() {
    const std::shared_ptr<OrvaneWbFile> file = getDocFile(kDefaultDocId);
    if (!file) return;
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    if (currentFileId != kDefaultDocId || !(pageVision.width > 0) || !(pageVision.height > 0)) return;
    OvPoint scale{0, 0}, offset{0, 0};
    visionCtx.fromVision(pageVision, scale, offset);
    if (!orvane::isSaneScale(scale)) return;
    // With the fixed aspect only the view takes the received page view, bounded to the board.
    if (visionCtx.viewLimited) {
        visionCtx.setClip(scale, offset);
        return;
    }
    for (const auto& pageId : file->getPageIds()) {
        auto it = canvases.find(pageId);
        // Pages that have a background shape are not given the received view.
        if (it == canvases.end() || !it->second || it->second->getBgShapeObj()) continue;
        it->second->setWhiteboardSeenArea(offset, scale);
        // The live view follows only when the canvas changed is the current one.
        if (it->second == currentCanvas) visionCtx.set(scale, offset);
    }
}

// Removes a non-default document with its canvases and records it as removed. Returns -2 for the
// default document and -5 for an unknown id. If the document was current, it switches to the first
// remaining document.
int COrvaneWbControllerImpl::removeDocument(const std::string& fileId) {
    if (fileId == kDefaultDocId) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::removeDocument default document kept";
        return -2;
    }
    const std::shared_ptr<OrvaneWbFile> file = getDocFile(fileId);
    if (!file) return -5;
    // The removal time is read from the order ledger before the document goes, because it needs
    // the file's creator and id.
    const uint64_t removedAt = removalTime(*file);
    removeDocCanvas(file);
    std::shared_ptr<OrvaneWbFile> next;
    bool wasCurrent = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        fileManager.clearDocFile(fileId);
        noteDocumentRemoved(fileId, removedAt);
        wasCurrent = file == currentFile;
        // The replacement is the document at index 0 after the removal, in the file manager's
        // order.
        next = fileManager.getDocFileInfo(fileManager.getFileId(0));
    }
    // The switch runs outside docMutex, since it calls back into the host.
    if (wasCurrent && next) onSwitchDoc(next);
    // After the switch, the current id is brought back in line with currentFile if it still names
    // the removed document.
    forgetActiveDocument(fileId);
    // A view the host keeps reports to nobody from now on, even if its record outlives the controller.
    file->pdfInfo.detachView();
    return 0;
}

uint64_t COrvaneWbControllerImpl::removalTime(const OrvaneWbFile& file) {
    return orderLedger.resendTime(OvShapeID{file.creator, file.fileId});
}

// Keeps at most one entry per document in a bounded queue. The oldest entry is at the front and is
// dropped once the queue reaches kMaxRemovedDocIds.
void COrvaneWbControllerImpl::noteDocumentRemoved(const std::string& fileId, uint64_t time) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    std::erase_if(removedDocs, [&](const RemovedDoc& d) { return d.fileId == fileId; });
    if (removedDocs.size() >= kMaxRemovedDocIds) removedDocs.pop_front();
    removedDocs.push_back(RemovedDoc{fileId, time});
}

void COrvaneWbControllerImpl::noteDocumentNeverHereRemoved(const std::string& fileId) {
    // An entry that already exists keeps its known time rather than being overwritten with the
    // oldest one.
    if (fileId == kDefaultDocId || !OrvaneWbFileManager::isValidFileId(fileId) || wasRemoved(fileId)) return;
    // Its creator, and so the time of its last document message, is unknown here: it is remembered
    // with the oldest time, which drops re-sends of a document nobody edited (the others drop
    // them against the time they knew); a later edit of it arriving here is not told apart.
    noteDocumentRemoved(fileId, ReceiveOrderLedger::kOldestOperationTime);
}

// A document added again is no longer counted as removed.
void COrvaneWbControllerImpl::noteDocumentAdded(const std::string& fileId) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    std::erase_if(removedDocs, [&](const RemovedDoc& d) { return d.fileId == fileId; });
}

bool COrvaneWbControllerImpl::wasRemoved(const std::string& fileId) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return std::any_of(removedDocs.begin(), removedDocs.end(), [&](const RemovedDoc& d) { return d.fileId == fileId; });
}

// True when the document was recorded as removed at or after time. With a recorded time of 100, a
// time of 90 gives true and 120 gives false. A time of 0 never counts.
bool COrvaneWbControllerImpl::removedSince(const std::string& fileId, uint64_t time) {
    if (time == 0) return false;
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return std::any_of(removedDocs.begin(), removedDocs.end(),
                       [&](const RemovedDoc& d) { return d.fileId == fileId && time <= d.time; });
}

// Changes the current id only if it names fileId while currentFile is a different document. It
// then takes currentFile's id. With no currentFile, nothing changes.
void COrvaneWbControllerImpl::forgetActiveDocument(const std::string& fileId) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    if (currentFileId == fileId && currentFile && currentFile->fileId != fileId) currentFileId = currentFile->fileId;
}
