// Page canvases, the aspect size and the view transform's hand-over to the current page.
#include <cmath>

#include "board/ViewLimits.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"

// Collects, under docMutex, the settings every new canvas starts with; the controller itself
// becomes the canvas's sink.
OrvaneWbCanvasProp COrvaneWbControllerImpl::canvasProp() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    OrvaneWbCanvasProp prop;
    prop.user = userId;
    prop.role = static_cast<OrvaneRoleType>(userRole.load());
    prop.bgColor = bgColor;
    prop.sink = this;
    prop.fontFactory = fontFactory.get();
    prop.cache = cacheMgr;
    prop.showDraws = showDraws_;
    prop.showAll = modeZeroFlag;
    prop.localDrawMode = localDrawMode;
    prop.fmtVersion = drawFmtVer;
    prop.hotDist = hotZoneSize;
    return prop;
}

// A page id already mapped to a live canvas returns that canvas untouched. Otherwise the new
// canvas is initialized from the current mode and vision context and then registered. If
// makeCanvas fails, it returns null and stores nothing.
std::shared_ptr<IOrvaneWbCanvas> COrvaneWbControllerImpl::createCanvas(const std::string& pageId,
                                                                       const std::string& fileId, bool pdf) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    // An existing page keeps its canvas and shapes: a page id received twice must not wipe the page.
    auto existing = canvases.find(pageId);
    if (existing != canvases.end() && existing->second) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::createCanvas canvas exists " << pageId;
        return existing->second;
    }
    std::shared_ptr<IOrvaneWbCanvas> canvas = makeCanvas(pageId, fileId, pdf);
    if (!canvas) return nullptr;
    // canvasProp takes docMutex again while this call already holds it; the recursive mutex allows
    // this.
    canvas->initialize(static_cast<OrvaneWbMode>(mode), canvasProp(), this);
    canvas->setWhiteboardViewSize(visionCtx.viewSize);
    // Only in mode 1 does the new canvas copy the board's seen area, aspect size and initial
    // position. In other modes it keeps its own defaults.
    if (mode == 1) {
        canvas->setWhiteboardSeenArea(visionCtx.offset, visionCtx.scale);
        canvas->setWhiteboardAspectSize(visionCtx.boardSize);
        canvas->setWhiteboardInitPos(visionCtx.initOffset, visionCtx.initScale);
    }
    canvas->setWhiteboardHFlip(visionCtx.hFlip);
    canvases[pageId] = canvas;
    return canvas;
}

void COrvaneWbControllerImpl::updateAspectRatio(float w, float h) {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::updateAspectRatio w = " << w << ", h = " << h;
    // NaN fails these tests too; absurd sizes never reach the board.
    if (!(w > 0.01f) || !(h > 0.01f) || !orvane::isSaneValue(w) || !orvane::isSaneValue(h)) return;
    std::unique_lock<std::recursive_mutex> lock(docMutex);
    // With ratioMode 2 or more, the size is kept as given, and an unchanged size returns early.
    // Lower modes scale the longer side to 1280 and always go on: 1920x1080 gives 1280x720, and
    // 600x800 gives 960x1280.
    if (ratioMode >= 2) {
        if (w == aspectWidth && h == aspectHeight) return;
        aspectWidth = w;
        aspectHeight = h;
    } else if (w > h) {
        aspectWidth = 1280.0f;
        aspectHeight = h / w * 1280.0f;
    } else {
        aspectWidth = w / h * 1280.0f;
        aspectHeight = 1280.0f;
    }
    // Only the default document's current canvas takes the new size here.
    if (currentCanvas && currentFileId == kDefaultDocId) {
        currentCanvas->setWhiteboardAspectSize({aspectWidth, aspectHeight});
    }
    // The default document's update runs with docMutex released.
    lock.unlock();
    updateDefaultDocAspectRatio(kDefaultDocId);
}

OvSize COrvaneWbControllerImpl::getAspectSize() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return {aspectWidth, aspectHeight};
}

std::shared_ptr<IOrvaneWbCanvas> COrvaneWbControllerImpl::getCanvasPtr(const std::string& pageId) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    auto it = canvases.find(pageId);
    return it == canvases.end() ? nullptr : it->second;
}

std::shared_ptr<IOrvaneWbCanvas> COrvaneWbControllerImpl::getCurrentCanvas() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return currentCanvas;
}

std::shared_ptr<OrvaneWbFile> COrvaneWbControllerImpl::getCurrentFile() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return currentFile;
}

std::shared_ptr<OrvaneWbFile> COrvaneWbControllerImpl::getDocFile(const std::string& fileId) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return fileManager.getDocFileInfo(fileId);
}

OrvaneVisionCtx COrvaneWbControllerImpl::getVisionCtx() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return visionCtx;
}

bool COrvaneWbControllerImpl::isFixAspectRatio() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return visionCtx.viewLimited;
}

// Copies the render context, current canvas, PDF and vision context under docMutex, then calls the
// canvas, the sender and the PDF view without holding the lock.
void COrvaneWbControllerImpl::wbSeenAreaUpdated() {
    std::shared_ptr<IOrvaneWbCanvas> canvas;
    std::shared_ptr<OrvanePdfFile> pdf;
    OrvaneVisionCtx ctx;
    bool share = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        renderCtx.viewSize = visionCtx.viewSize;
        renderCtx.viewOffset = visionCtx.offset;
        renderCtx.scale = visionCtx.scale;
        canvas = currentCanvas;
        if (currentFile) pdf = currentFile->pdfInfo.pdfFile;
        ctx = visionCtx;
        // The vision is shared only when visionState is 1 and the current document is not a PDF.
        share = visionState == 1 && !(currentFile && currentFile->type == kOrvaneFilePdf);
    }
    if (canvas) canvas->setWhiteboardSeenArea(ctx.offset, ctx.scale);
    if (share) sendVisionResourceInfo(false);
    // The PDF view follows only once opened. Its offset is adjusted by the initial offset times k:
    // with initScale 1, scale 2, initOffset (100,50) and offset (300,200), k is 0.5 and the PDF
    // gets (250,175).
    if (pdf && pdf->isOpened()) {
        const float k = ctx.initScale.x / ctx.scale.x;
        pdf->scaleTo(ctx.scale.x, {ctx.offset.x - ctx.initOffset.x * k, ctx.offset.y - ctx.initOffset.y * k});
    }
    viewInfoUpdated();
}
