// Stamps, the background colour, the placement of page background pictures and the reaction to a
// render surface becoming ready.
#include <fstream>

#include "board/ViewLimits.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"
#include "foundation/SystemUtils.h"
#include "resources/OrvaneCacheMgr.h"
#include "shapes/IOvShapeObj.h"

namespace {

// A picture from memory reaches its cache file on the file writer's thread; the stamp message
// carries the file, so it is written now when it is not there yet.
void ensureImageFile(const std::shared_ptr<orvane::IOrvaneImage>& image) {
    // The cache file is written when the image has no local path, or when that path cannot be
    // opened for reading; a readable existing file is left as it is.
    if (image->localUrl().empty() || !std::ifstream(image->localUrl(), std::ios::binary)) image->saveImageToCache();
}

}  // namespace

// A local path goes straight into the cache under the stamp key kind, and any other path is handed
// to downloadStamp. In both cases the stamp is recorded in stampManager at once, so setStamp can
// announce it later even while a download is still running.
int COrvaneWbControllerImpl::addStamp(std::string stampId, std::string path, bool resizable) {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::addStamp " << stampId << ", path=" << path
                             << ", resizable=" << resizable;
    // Returns -5 without recording the stamp when there is no cache manager.
    if (cacheMgr == nullptr) return -5;
    if (orvane::isLocalUrl(path)) {
        cacheMgr->addImageFromFile(stampId, path, orvane::OrvaneImageKeyKind::kStamp);
    } else {
        downloadStamp(stampId, path, 1);
    }
    stampManager.addStamp(stampId, OvStamp{path, false, resizable});
    return 0;
}

// Fails with -4 until the picture is in the cache, for example while a download started by
// addStamp is unfinished. It then makes the stamp current, with its pixel size, under docMutex.
int COrvaneWbControllerImpl::setStamp(std::string stampId) {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::setStamp " << stampId;
    if (cacheMgr == nullptr) return -5;
    std::shared_ptr<orvane::IOrvaneImage> image = cacheMgr->getImageInfo(stampId, orvane::OrvaneImageKeyKind::kStamp);
    if (!image) {
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::setStamp stamp not add " << stampId;
        return -4;
    }
    // The flag and the copied stamp let the file check and the message run after docMutex is
    // released.
    bool send = false;
    OvStamp toSend;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        curStampInfo = OvImageInfo{};
        curStampInfo.url = stampId;
        curStampInfo.width = image->format().width;
        curStampInfo.height = image->format().height;
        // Marked before sending, so a stamp is announced at most once.
        if (const auto stamp = stampManager.takeUnsynced(stampId)) {
            toSend = *stamp;
            send = true;
        }
    }
    if (send) {
        ensureImageFile(image);
        sendStampResourceInfo(stampId, image, toSend.resizable, toSend.url);
    }
    return 0;
}

// The colour is stored and pushed to every non-null canvas under docMutex; observers are called
// only after the lock is released.
void COrvaneWbControllerImpl::setBgColor(OvColor color) {
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        bgColor = color;
        for (auto& [pageId, canvas] : canvases) {
            if (canvas) canvas->setBgColor(color);
        }
    }
    callObjUpdateObserver();
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::setBgColor r:" << color.r << " g:" << color.g
                             << " b:" << color.b << " a:" << color.a;
}

void COrvaneWbControllerImpl::getBgColor(OvColor& color) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    color = bgColor;
}

// scale and offset are outputs from calculateBgPos. If either is not sane, the method returns
// before any view or canvas is touched. For the current canvas, the live view is kept while
// following (visionState 2), and the init position is stored only when the view is not limited.
void COrvaneWbControllerImpl::onBgImageUpdate(const std::shared_ptr<IOrvaneWbCanvas>& canvas, float width,
                                              float height, OvPoint& scale, OvPoint& offset) {
    if (!canvas) return;
    bool current = false;
    bool fixed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionCtx.calculateBgPos(width, height, mode == 1, scale, offset);
        if (!orvane::isSaneScale(scale) || !orvane::isSanePoint(offset)) return;
        current = canvas == currentCanvas;
        fixed = visionCtx.viewLimited;
        if (current) {
            if (visionState != 2) visionCtx.set(scale, offset);  // a followed view stays where the sharer is
            if (!fixed) visionCtx.setInit(scale, offset);
        }
    }
    // The current canvas is refreshed through wbSeenAreaUpdated, and any other canvas receives the
    // computed area directly.
    if (current) {
        wbSeenAreaUpdated();
    } else {
        canvas->setWhiteboardSeenArea(offset, scale);
    }
    if (!fixed) canvas->setWhiteboardInitPos(offset, scale);

    // A background sent without a box is laid out here, from the size of the picture in the cache.
    std::shared_ptr<IOvShapeObj> bg = canvas->getBgShapeObj();
    if (!bg || cacheMgr == nullptr) return;
    std::vector<float> points;
    bg->getPointData(points);
    // Only a background whose four point values are all zero gets laid out here; a background that
    // already has a box keeps it.
    if (points.size() != 4 || points[0] != 0 || points[1] != 0 || points[2] != 0 || points[3] != 0) return;
    OvImageInfo imageInfo;
    bg->getImageInfo(imageInfo);
    std::shared_ptr<orvane::IOrvaneImage> image = cacheMgr->getImageInfo(imageInfo.url);
    if (!image) return;
    const orvane::OvImgFormat format = image->format();
    OvRectRgn rgn;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // The region comes from the cached picture's own pixel size, not from the width and height
        // passed in.
        rgn = visionCtx.calculateImgRgn(static_cast<uint32_t>(format.width), static_cast<uint32_t>(format.height),
                                        kOvOrderBg, offset, scale, mode == 1);
    }
    editShape(canvas, bg, [&](IOvShapeObj& s) { s.setShapeRect(rgn); });
}

void COrvaneWbControllerImpl::onBgImageLoaded(const std::shared_ptr<IOvShapeObj>& shape,
                                              const orvane::OvImgFormat& format, OvPoint& scale, OvPoint& offset) {
    if (!shape) return;
    // The canvas is found through the shape's page id, and its background uid is renewed before
    // the layout.
    std::shared_ptr<IOrvaneWbCanvas> canvas = getCanvasPtr(shape->getPageId());
    if (!canvas) return;
    canvas->updateBgUid();
    onBgImageUpdate(canvas, static_cast<float>(format.width), static_cast<float>(format.height), scale, offset);
}

void COrvaneWbControllerImpl::onBgImageLoaded(const std::shared_ptr<IOrvaneWbCanvas>& canvas, float width,
                                              float height) {
    if (!canvas) return;
    // The current view scale and offset are copied under docMutex and passed on as the starting
    // values.
    OvPoint scale, offset;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        scale = visionCtx.scale;
        offset = visionCtx.offset;
    }
    onBgImageUpdate(canvas, width, height, scale, offset);
}

void COrvaneWbControllerImpl::objUpdate() { callObjUpdateObserver(); }

void COrvaneWbControllerImpl::onRenderStatus(bool open) {
    std::shared_ptr<OrvaneWbFile> file = getCurrentFile();
    // Only a "render ready" signal while the current document is a PDF opens its page.
    if (!open || !file || file->type != kOrvaneFilePdf) return;
    ORVANE_LOG_THIS(LS_INFO) << "onRenderStatus open";
    openPdfPage(file);
}
