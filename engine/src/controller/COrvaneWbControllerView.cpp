// The whiteboard's one view: aspect and scaling modes, the view size with its repositioning, moves
// and zooms, the mirror flag, the zoom limits and the view base, and the readers of the view.
//
// Every number from the host is checked before it reaches the view transform: non-finite, zero,
// negative and absurd values are refused with -4 and change nothing (NaN fails every "> x" test
// used here). The view transform is changed under docMutex only; the render thread copies it at
// the start of each drawing pass (takeViewSnapshot) and never reads the live fields.
#include <algorithm>
#include <cmath>
#include <vector>

#include "board/ViewLimits.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"
#include "shapes/IOvShapeObj.h"

namespace {

// Returned for a refused number; the view state is left unchanged.
constexpr int kInvalidArg = -4;

// Every document, copied out so the caller can work on them after releasing docMutex.
std::vector<std::shared_ptr<OrvaneWbFile>> allDocuments(OrvaneWbFileManager& manager) {
    std::vector<std::shared_ptr<OrvaneWbFile>> docs;
    // Each document pointer from the enumeration is moved into the list. Every caller here holds
    // docMutex around this call.
    manager.enumDocFile(
        [&docs](void*, const std::string&, std::shared_ptr<OrvaneWbFile> f) { docs.push_back(std::move(f)); },
        nullptr);
    return docs;
}

// A scale or factor handed in by the host: finite and inside the range the view state accepts.
bool usableScale(float s) { return orvane::isSaneScaleValue(s); }

}  // namespace

// visionState 2 is the following state; most movers below return 1 while it holds.
bool COrvaneWbControllerImpl::isFollowing() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return visionState == 2;
}

// Observers are called first. The callback then gets offset, size and scale copied under docMutex,
// so it runs without the lock.
void COrvaneWbControllerImpl::viewInfoUpdated() {
    callObjUpdateObserver();
    OvPoint offset, scale;
    OvSize size;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        offset = visionCtx.offset;
        size = visionCtx.viewSize;
        scale = visionCtx.scale;
    }
    withCallback([&](Callback& c) { c.onWhiteboardViewInfoUpdate(offset, size, scale); });
}

// Scrolls the current document's opened PDF by zero after a zoom or move.
void COrvaneWbControllerImpl::pdfRefresh() {
    const std::shared_ptr<OrvaneWbFile> file = getCurrentFile();
    const std::shared_ptr<OrvanePdfFile> pdf = file ? file->pdfInfo.pdfFile : nullptr;
    if (pdf && pdf->isOpened()) pdf->scroll(0, 0);
}

// Both contexts are copied together under docMutex, so a drawing pass never sees half of an
// update.
COrvaneWbControllerImpl::ViewSnapshot COrvaneWbControllerImpl::takeViewSnapshot() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return ViewSnapshot{visionCtx, renderCtx};
}

// The longer side becomes 1280 and the other keeps the ratio. For example, 1920x1080 gives
// 1280x720, and 600x800 gives 960x1280.
void COrvaneWbControllerImpl::calcuAspectRatioSize(float& w, float& h) {
    if (w >= h) {
        h = 1280.0f * h / w;
        w = 1280.0f;
    } else {
        w = 1280.0f * w / h;
        h = 1280.0f;
    }
}

// ---- aspect and scaling modes

int COrvaneWbControllerImpl::setWhiteboardAspectRatio(float width, float height) {
    // Returns 1 in ratioMode 3, for refused sides, or for an unchanged ratio in modes 0 and 1. It
    // returns -7 outside mode 1, and 0 once the ratio is applied.
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::setWhiteboardAspectRatio " << width << "," << height;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (ratioMode == 3) return 1;
        // NaN, zero, negative and absurd sides are refused like an unchanged ratio.
        if (!(width > 0.01f) || !(height > 0.01f) || !orvane::isSaneValue(width) || !orvane::isSaneValue(height)) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::setWhiteboardAspectRatio invalid size";
            return 1;
        }
        // The ratios are compared by cross-multiplying. With 16:9 stored, a 32x18 request gives
        // 9*32 = 16*18 = 288, so it counts as unchanged.
        if ((ratioMode == 0 || ratioMode == 1) && aspectHeight * width == aspectWidth * height) return 1;
        if (mode != 1) return -7;
    }
    updateAspectRatio(width, height);
    wbSeenAreaUpdated();
    return 0;
}

int COrvaneWbControllerImpl::setWhiteboardAspectSizeMode(OrvaneWbRatioMode m) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    // The ratio mode is stored only in mode 1; 0 is returned either way.
    if (mode == 1) ratioMode = m;
    return 0;
}

int COrvaneWbControllerImpl::setWhiteboardScalingMode(OrvaneWbScalingMode m) {
    OvSize board;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (mode != 1) return -7;
        scaleMode = m;
        // Marking the view as at init scale makes a later setWhiteboardViewSize reset to init
        // instead of keeping the zoom.
        visionCtx.atInitScale = true;
        board = visionCtx.boardSize;
    }
    // The current board size is applied again so the new scaling mode takes effect.
    updateAspectRatio(board.width, board.height);
    wbSeenAreaUpdated();
    return 0;
}

int COrvaneWbControllerImpl::setWhiteboardScalingBase(OrvaneWbScalingBase base) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    scalingBase = base;
    return 0;
}

int COrvaneWbControllerImpl::setWhiteboardEnableZoom(bool on) {
    std::shared_ptr<OrvaneWbFile> file;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // Outside mode 1, the flag is not stored, yet 0 is returned.
        if (mode != 1) return 0;
        enableZoom = on;
        file = currentFile;
    }
    if (file) updateDocView(file);
    return 0;
}

// ---- view size

int COrvaneWbControllerImpl::setWhiteboardViewSize(OvSize size) {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::setWhiteboardViewSize size " << size.width << ","
                             << size.height;
    if (!orvane::isUsableViewSide(size.width) || !orvane::isUsableViewSide(size.height)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::setWhiteboardViewSize invalid size " << size.width
                                  << "," << size.height;
        return kInvalidArg;
    }
    OvSize old;
    std::vector<std::shared_ptr<OrvaneWbFile>> docs;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        old = visionCtx.viewSize;
        // The new size is stored first. Every document's view is then updated outside the lock,
        // before the repositioning below.
        visionCtx.setViewSize(size);
        docs = allDocuments(fileManager);
    }
    for (const auto& doc : docs) updateDocView(doc);

    bool fixAspect = false;
    bool following = false;
    std::shared_ptr<IOrvaneWbCanvas> canvas;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        const bool pdfDoc = currentFile && currentFile->type == kOrvaneFilePdf;
        following = visionState == 2;
        fixAspect = visionCtx.viewLimited;
        canvas = currentCanvas;
        // When following a non-PDF, the remote area is converted for the new size. With a limited
        // view, the cases are checked in this order: an opened PDF, the view at init scale, a view
        // base (scalingBase 1), and otherwise a repositioning from the old size. An unlimited view
        // is only clipped.
        if (following && !pdfDoc) {
            visionCtx.fromVision(remoteVision, followScale, followOffset);
            visionCtx.setVision(followScale, followOffset);
        } else if (fixAspect) {
            const auto pdf = currentFile ? currentFile->pdfInfo.pdfFile : nullptr;
            if (pdf && pdf->isOpened()) {
                visionCtx.setToInit(true);
                pdfDocPosLocked(currentFile);
                visionCtx.setToInit(true);
            } else if (visionCtx.atInitScale) {
                visionCtx.setToInit(scaleMode == 0);
            } else if (scalingBase == 1) {
                visionCtx.setViewScale(viewBaseScale);
                visionCtx.setScaleCenterInitTranslate(visionCtx.scale, viewBaseTranslate.x, viewBaseTranslate.y);
            } else {
                visionCtx.rePosView(old);
            }
        } else {
            visionCtx.clipS();
        }
    }
    // A limited view hands the size straight to the canvas. Otherwise the background is laid out
    // again, and that path also sets the size.
    if (fixAspect) {
        if (canvas) canvas->setWhiteboardViewSize(size);
    } else {
        setWhiteboardViewSize_bg();
    }
    // The init check is skipped while following, and a replay area is applied last, before the
    // seen area is announced.
    if (!following) checkInitVision();
    checkReplayVision();
    wbSeenAreaUpdated();
    return 0;
}

// docMutex is held throughout, including the canvas calls. The background is placed only when it
// has a url and no sharer is being followed.
void COrvaneWbControllerImpl::setWhiteboardViewSize_bg() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    if (!currentCanvas) return;
    const std::shared_ptr<IOvShapeObj> bg = currentCanvas->getBgShapeObj();
    if (bg && visionState != 2) {
        OvImageInfo image;
        bg->getImageInfo(image);
        if (!image.url.empty()) {
            OvPoint offset, scale;
            currentCanvas->getWhiteboardViewInfo(offset, scale);
            visionCtx.calculateBgPos(static_cast<float>(image.width), static_cast<float>(image.height),
                                     visionCtx.viewLimited, scale, offset);
            // The init position is updated only when the new view was accepted and the view is not
            // limited.
            if (visionCtx.set(scale, offset) && !visionCtx.viewLimited) {
                visionCtx.setInit(scale, offset);
                currentCanvas->setWhiteboardInitPos(offset, scale);
            }
        }
    }
    currentCanvas->setWhiteboardViewSize(visionCtx.viewSize);
}

void COrvaneWbControllerImpl::checkReplayVision() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    // No replay area is set when either side is not above zero; NaN sides also return here.
    if (!(replayVision.width > 0) || !(replayVision.height > 0)) return;
    OvPoint scale{0, 0}, offset{0, 0};
    visionCtx.fromVision(replayVision, scale, offset);
    visionCtx.set(scale, offset);  // refused (nothing stored) when fromVision refused the area
}

// ---- moving and zooming

int COrvaneWbControllerImpl::setWhiteboardSeenArea(OvPoint offset, OvPoint scale) {
    if (!orvane::isSanePoint(offset) || !orvane::isSaneScale(scale)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::setWhiteboardSeenArea invalid area";
        return kInvalidArg;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // Arguments are checked first, so a bad value gives -4 even while following, and a valid
        // one gives 1.
        if (visionState == 2) return 1;
        visionCtx.setScale(scale);
        visionCtx.setOffset(offset);
    }
    wbSeenAreaUpdated();
    return 0;
}

int COrvaneWbControllerImpl::setWhiteboardZoomScale(float scale) {
    if (!usableScale(scale)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::setWhiteboardZoomScale invalid scale " << scale;
        return kInvalidArg;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (visionState == 2) return 1;
        visionCtx.setScaleCenterInit({scale, scale});
    }
    wbSeenAreaUpdated();
    pdfRefresh();
    return 0;
}

int COrvaneWbControllerImpl::setWhiteboardZoomScaleWithCenterTranslate(float scale, float tx, float ty) {
    if (!usableScale(scale) || !orvane::isSaneValue(tx) || !orvane::isSaneValue(ty)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::setWhiteboardZoomScaleWithCenterTranslate invalid "
                                  << scale << "," << tx << "," << ty;
        return kInvalidArg;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (visionState == 2) return 1;
        // Kept within the zoom limits like every other zoom of the host.
        if (visionCtx.viewLimited) visionCtx.setScaleCenterInitTranslate(visionCtx.clipScale({scale, scale}), tx, ty);
    }
    wbSeenAreaUpdated();
    pdfRefresh();
    return 0;
}

int COrvaneWbControllerImpl::moveWhiteboardView(int dx, int dy) {
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // Returns 1 while following or while gestures are off. The integer deltas are not checked.
        if (visionState == 2 || !scaleMoveGesture) return 1;
        visionCtx.move(dx, dy);
    }
    wbSeenAreaUpdated();
    pdfRefresh();
    return 0;
}

int COrvaneWbControllerImpl::scaleWhiteboardView(float factor, OvPoint center) {
    if (!usableScale(factor) || !orvane::isSanePoint(center)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::scaleWhiteboardView invalid " << factor;
        return kInvalidArg;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (visionState == 2 || !scaleMoveGesture) return 1;
        visionCtx.scaleAbout(factor, center);
    }
    wbSeenAreaUpdated();
    pdfRefresh();
    return 0;
}

int COrvaneWbControllerImpl::focusWhiteboardView(float x, float y) {
    if (!orvane::isSaneValue(x) || !orvane::isSaneValue(y)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::focusWhiteboardView invalid point";
        return kInvalidArg;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // Also refused in ratioMode 3.
        if (visionState == 2 || ratioMode == 3 || !scaleMoveGesture) return 1;
        visionCtx.focus(x, y);
    }
    wbSeenAreaUpdated();
    pdfRefresh();
    return 0;
}

// The view is reset first. While following, the remote area is then applied over it, so the
// sharer's view wins.
int COrvaneWbControllerImpl::resetWhiteboardToInitPos() {
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionCtx.setToInit(false);
        if (visionState == 2) {
            visionCtx.fromVision(remoteVision, followScale, followOffset);
            visionCtx.setVision(followScale, followOffset);
        }
    }
    wbSeenAreaUpdated();
    return 0;
}

// The flag goes into both the view and the render context. The canvases are copied so their calls
// run without the lock.
int COrvaneWbControllerImpl::setWhiteboardHFlip(bool flip) {
    std::vector<std::shared_ptr<IOrvaneWbCanvas>> all;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionCtx.hFlip = flip;
        renderCtx.hflip = flip;
        for (auto& [pageId, canvas] : canvases) {
            if (canvas) all.push_back(canvas);
        }
    }
    for (auto& canvas : all) canvas->setWhiteboardHFlip(flip);
    viewInfoUpdated();
    return 0;
}

// ---- limits and the view base

int COrvaneWbControllerImpl::setWhiteboardMinScale(float scale) {
    // Each document is capped by its own maximum in stepMinScale. For example, a minimum of 5 on a
    // document with a maximum of {3,3} stores {3,3}.
    if (!usableScale(scale)) return kInvalidArg;
    std::vector<std::shared_ptr<OrvaneWbFile>> docs;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        docs = allDocuments(fileManager);
    }
    // The documents are stepped outside docMutex; stepMinScale takes the lock only to copy the
    // limit into the view of the current document.
    for (const auto& doc : docs) stepMinScale(*doc, scale);
    return 0;
}

int COrvaneWbControllerImpl::setWhiteboardMaxScale(float scale) {
    if (!usableScale(scale)) return kInvalidArg;
    std::vector<std::shared_ptr<OrvaneWbFile>> docs;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        docs = allDocuments(fileManager);
    }
    for (const auto& doc : docs) stepMaxScale(*doc, scale);
    return 0;
}

// The stored base scale is reused when setWhiteboardViewSize repositions with scalingBase 1.
int COrvaneWbControllerImpl::setViewBaseScale(float scale) {
    if (!usableScale(scale)) return kInvalidArg;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        viewBaseScale = scale;
        visionCtx.setViewScale(scale);
    }
    wbSeenAreaUpdated();
    return 0;
}

int COrvaneWbControllerImpl::setViewBaseScaleWithTranslate(float scale, float tx, float ty) {
    ORVANE_LOG_THIS(LS_INFO) << "setViewBaseScaleWithTranslate scale=" << scale << ", tx=" << tx << ", ty=" << ty;
    if (!usableScale(scale) || !orvane::isSaneValue(tx) || !orvane::isSaneValue(ty)) return kInvalidArg;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        viewBaseScale = scale;
        viewBaseTranslate = {tx, ty};
        visionCtx.setViewScale(scale);
        visionCtx.setScaleCenterInitTranslate(visionCtx.scale, tx, ty);
    }
    wbSeenAreaUpdated();
    return 0;
}

// Unlike the min and max limits, the documents are stepped while docMutex is held. Each document's
// minScale.x becomes factor times initScale.x, so 0.5 with an initScale.x of 2 gives 1.
int COrvaneWbControllerImpl::setViewBaseMinScale(float factor) {
    if (!usableScale(factor)) return kInvalidArg;
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    viewBaseMinScale = factor;
    fileManager.enumDocFile([factor](void*, const std::string&, std::shared_ptr<OrvaneWbFile> f) {
        if (f) stepViewBaseMinScale(*f, factor);
    }, nullptr);
    return 0;
}

int COrvaneWbControllerImpl::setViewBaseMaxScale(float factor) {
    if (!usableScale(factor)) return kInvalidArg;
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    viewBaseMaxScale = factor;
    fileManager.enumDocFile([factor](void*, const std::string&, std::shared_ptr<OrvaneWbFile> f) {
        if (f) stepViewBaseMaxScale(*f, factor);
    }, nullptr);
    return 0;
}

// ---- readers

int COrvaneWbControllerImpl::getWhiteboardViewInfo(OvPoint& offset, OvSize& size, OvPoint& scale) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    if (currentCanvas) {
        OvPoint o, s;
        // This reader also writes: when the canvas reports 0, its offset and scale replace the
        // stored view first.
        if (currentCanvas->getWhiteboardViewInfo(o, s) == 0) visionCtx.set(s, o);
    }
    offset = visionCtx.offset;
    size = visionCtx.viewSize;
    scale = visionCtx.scale;
    return 0;
}

int COrvaneWbControllerImpl::getWhiteboardScaleRange(float& min, float& max) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    // Only the x components are reported.
    min = visionCtx.minScale.x;
    max = visionCtx.maxScale.x;
    return 0;
}

int COrvaneWbControllerImpl::getWhiteboardInitPos(OvPoint& position, OvPoint& scale) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    // The outputs are untouched when there is no current canvas, yet 0 is returned.
    if (currentCanvas) currentCanvas->getWhiteboardInitPos(position, scale);
    return 0;
}

int COrvaneWbControllerImpl::getViewBaseScaleRange(float& min, float& max) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    // Returns -2 when scalingBase is 0, leaving the outputs untouched.
    if (scalingBase == 0) return -2;
    min = viewBaseMinScale;
    max = viewBaseMaxScale;
    return 0;
}

// ---- switches and size conversions

void COrvaneWbControllerImpl::enableScaleMoveGesture(bool on) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    scaleMoveGesture = on;
}

void COrvaneWbControllerImpl::syncCropSize(bool on) {
    std::string fileId;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        syncCropSize_ = on;
        fileId = currentFileId;
    }
    // The file id is read under the lock; resource info is sent only when the option is switched
    // on.
    if (on) sendFileResourceInfo(fileId);
}

void COrvaneWbControllerImpl::scaleSize(uint32_t& size, bool toView) {
    float s = 1;
    bool fixAspect = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        s = renderCtx.scale.x;
        fixAspect = visionCtx.viewLimited;
    }
    if (!usableScale(s)) return;
    // Only two cases convert the size: to the view when the view is limited, and from the view
    // when it is not. Values are rounded and capped at the uint32 maximum. With s 1.5, a size of
    // 100 becomes 150 one way and 67 the other.
    if (toView && fixAspect) {
        size = static_cast<uint32_t>(std::min(static_cast<double>(size) * s + 0.5, 4294967295.0));
    } else if (!toView && !fixAspect) {
        size = static_cast<uint32_t>(std::min(static_cast<double>(size) / s + 0.5, 4294967295.0));
    }
}

void COrvaneWbControllerImpl::scaleSizeFromView(uint32_t& size) {
    float s = 1;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        s = renderCtx.scale.x;
    }
    if (!usableScale(s)) return;
    // Divides regardless of the view limit, with the same rounding and cap.
    size = static_cast<uint32_t>(std::min(static_cast<double>(size) / s + 0.5, 4294967295.0));
}

void COrvaneWbControllerImpl::setBgRenderMode(OrvaneBGRenderMode renderMode) {
    std::vector<std::shared_ptr<IOrvaneWbCanvas>> withBg;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionCtx.bgRenderMode = renderMode;
        // In mode 1 the render mode is stored, but no background is laid out again.
        if (mode == 1) return;
        for (auto& [pageId, canvas] : canvases) {
            if (canvas) withBg.push_back(canvas);
        }
    }
    for (auto& canvas : withBg) {
        const std::shared_ptr<IOvShapeObj> bg = canvas->getBgShapeObj();
        if (!bg) continue;
        OvImageInfo image;
        bg->getImageInfo(image);
        if (image.url.empty()) continue;
        OvPoint offset, scale;
        canvas->getWhiteboardViewInfo(offset, scale);
        // Each background is laid out again, starting from its own canvas's view info.
        onBgImageUpdate(canvas, static_cast<float>(image.width), static_cast<float>(image.height), scale, offset);
    }
}

void COrvaneWbControllerImpl::setHotZoneSize(float size) {
    // The hit distance is in view pixels; a non-finite, negative or absurd value is refused.
    if (!(size >= 0) || !orvane::isSaneValue(size)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::setHotZoneSize invalid size " << size;
        return;
    }
    std::shared_ptr<IOrvaneWbCanvas> canvas;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // The size is stored in the field and in the render context, and is pushed to the current
        // canvas only.
        hotZoneSize = size;
        renderCtx.hitDistance = size;
        canvas = currentCanvas;
    }
    if (canvas) canvas->setHotDist(size);
}

void COrvaneWbControllerImpl::getHotZoneSize(float& size) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    size = hotZoneSize;
}
