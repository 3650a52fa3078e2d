// Identity, view parameters, sources and the PDF object of a document.
#include "documents/OrvaneWbFile.h"

#include <cmath>

#include "board/OrvaneVisionCtx.h"
#include "board/ViewLimits.h"
#include "foundation/LogMessage.h"

using orvane::isSanePoint;
using orvane::isSaneScale;
using orvane::isSaneSize;

// Both ends of the zoom range start at the engine's zoom limits on each axis; the home position
// stays at scale 1, offset 0 until initViewInfo and updateViewInfo set it.
OrvaneWbFile::OrvaneWbFile(std::string id, std::string docName, std::string key, orvane::UserID owner)
    : fileId(std::move(id)),
      name(std::move(docName)),
      fileKey(std::move(key)),
      creator(std::move(owner)),
      minScale{kMinZoomScale, kMinZoomScale},
      maxScale{kMaxZoomScale, kMaxZoomScale} {}

// On a refused size nothing changes and the result is false. Otherwise the home position is reset
// to scale 1 at offset 0. minScaleFactor 1 makes updateViewInfo put the minimum at the home scale.
// maxScaleFactor 0 makes it keep the current maximum, raised to the minimum if needed.
bool OrvaneWbFile::initViewInfo(const OvSize& size, bool enabled, bool pdf) {
    if (!isSaneSize(size)) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneWbFile::initViewInfo refused size " << size.width << "x" << size.height;
        return false;
    }
    docSize = size;
    initOffset = {0, 0};
    initScale = {1, 1};
    viewInfoEnabled = enabled;
    pdfLayout = pdf;
    viewInfoInited = true;
    contentHeight = size.height;
    minScaleFactor = 1.0f;
    maxScaleFactor = 0.0f;
    // The PDF view gets the document size as its limit, with the fractions dropped.
    if (pdfInfo.pdfFile) {
        pdfInfo.pdfFile->setLimitSize(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height));
    }
    ORVANE_LOG_THIS(LS_VERBOSE) << "OrvaneWbFile::initViewInfo";
    return true;
}

namespace {

struct HomePosition {
    OvPoint scale;
    OvPoint offset;
};

// Shows the whole document, centred. The aspect ratios are compared by cross-multiplying, so no
// division by zero can happen. Example: document 1000x500 in a 500x500 view: 1000*500 >= 500*500,
// so s = 0.5, h/s = 1000, offset y = (500-1000)/2 = -250, which centres the document vertically.
HomePosition fitHome(float dw, float dh, float w, float h) {
    if (dw * h >= dh * w) {
        const float s = w / dw;
        return {{s, s}, {0, (dh - h / s) / 2}};
    }
    const float s = h / dh;
    return {{s, s}, {(dw - w / s) / 2, 0}};
}

// Covers the view and crops the document, centred. The same 1000x500 document in a 500x500 view
// gives s = 500/500 = 1 and offset x = (1000-500)/2 = 250.
HomePosition fillHome(float dw, float dh, float w, float h) {
    if (dw * h >= dh * w) {
        const float s = h / dh;
        return {{s, s}, {(dw - w / s) / 2, 0}};
    }
    const float s = w / dw;
    return {{s, s}, {0, (dh - h / s) / 2}};
}

}  // namespace

void OrvaneWbFile::updateViewInfo(const OvSize& view, OrvaneWbScalingMode mode, bool zoomEnabled) {
    const float w = view.width, h = view.height;
    // A view without area gives no home position (its scale would be zero or infinite).
    if (!isSaneSize(view) || !(w > 0) || !(h > 0)) return;
    const float dw = docSize.width, dh = docSize.height;
    const OvSize page = pdfInfo.pageSize;
    // PDF layout: the scale comes from the page width, not the document width. Example for the
    // last branch: document 1000x1000, view 800x400, page width 500: s = (400/1000*1000)/500 = 0.8
    // and o.x = (400-800)/0.8/2 = -250. Only the minimum follows s here; maxScale is left as it
    // is.
    if (pdfLayout && type == kOrvaneFilePdf && page.width != 0 && page.height != 0) {
        float s;
        OvPoint o{0, 0};
        if (dw == 0 || dh == 0) {
            s = w / page.width;
        } else if (dw * h > dh * w) {
            s = w / page.width;
            o = {0, (dh * w / dw - h) / s / 2};
        } else {
            s = (h / dh * dw) / page.width;
            o = {(dw * h / dh - w) / s / 2, 0};
        }
        if (!isSaneScale({s, s}) || !isSanePoint(o) || !std::isfinite(pdfInfo.totalHeight)) return;
        contentHeight = pdfInfo.totalHeight;
        initOffset = o;
        initScale = {s, s};
        minScale = {s, s};
        return;
    }
    // Non-PDF documents get a home position only when view info is enabled and the document has a
    // size; video documents never do.
    if (!viewInfoEnabled || !(dw > 0) || !(dh > 0) || type == kOrvaneFileVideo) return;

    // Starting from the current values means an unknown mode keeps the old home position.
    HomePosition home{initScale, initOffset};
    switch (mode) {
        case 0: home = fitHome(dw, dh, w, h); break;
        case 1: home = fillHome(dw, dh, w, h); break;
        // Mode 2 takes its zoom range from the fit scale, and the offset centres a view of w x h
        // document units.
        case 2: home = {fitHome(dw, dh, w, h).scale, {(dw - w) / 2, (dh - h) / 2}}; break;
        // Stretches each axis on its own, so x and y scales differ unless the aspect ratios match.
        case 3: home = {{w / dw, h / dh}, {0, 0}}; break;
        case 4: {
            // A square counts as both shapes. Example: a 1600x900 document fills a 1280x720 view
            // but fits into a 720x1280 one.
            const bool sameShape = (dw >= dh && w >= h) || (dw <= dh && w <= h);
            home = sameShape ? fillHome(dw, dh, w, h) : fitHome(dw, dh, w, h);
            break;
        }
        default: break;
    }
    const OvPoint newMin{home.scale.x * minScaleFactor, home.scale.y * minScaleFactor};
    OvPoint newMax = maxScale;
    if (zoomEnabled && type != kOrvaneFileExternal) {
        if (maxScaleFactor != 0) newMax = {home.scale.x * maxScaleFactor, home.scale.y * maxScaleFactor};
        // Written as !(>) so a NaN maximum also drops to the minimum.
        if (!(newMax.x > newMin.x)) newMax.x = newMin.x;
        if (!(newMax.y > newMin.y)) newMax.y = newMin.y;
    } else {
        // Without zoom, or for an external document, the maximum is the home scale, so nothing
        // zooms in past it.
        newMax = home.scale;
    }
    // Set after the range is computed, so minScale and maxScale still follow the fit scale.
    if (mode == 2) home.scale = {2.0f, 2.0f};
    // Factors and sizes set by the host could still combine into nonsense: keep the old values then.
    const bool rangeOk = std::isfinite(newMin.x) && std::isfinite(newMin.y) && newMin.x >= 0 && newMin.y >= 0 &&
                         std::isfinite(newMax.x) && std::isfinite(newMax.y);
    // Refusal keeps all four values; none is written alone.
    if (!isSaneScale(home.scale) || !isSanePoint(home.offset) || !rangeOk) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneWbFile::updateViewInfo refused view " << w << "x" << h;
        return;
    }
    initScale = home.scale;
    initOffset = home.offset;
    minScale = newMin;
    maxScale = newMax;
    ORVANE_LOG_THIS(LS_VERBOSE) << "OrvaneWbFile::updateViewInfo scale=" << initScale.x << "," << initScale.y
                                << ",offset=" << initOffset.x << "," << initOffset.y;
}

void OrvaneWbFile::getViewInfo(OrvaneVisionCtx& ctx) const {
    ctx.minScale = minScale;
    ctx.maxScale = maxScale;
    ctx.initScale = initScale;
    ctx.initOffset = initOffset;
    ctx.contentHeight = contentHeight;
    ctx.viewLimited = viewInfoEnabled;
    ctx.viewInfoInited = viewInfoInited;
    ctx.pdfLayout = pdfLayout;
}

void OrvaneWbFile::getCropSize(OvSize view, OvPoint& origin, OvSize& size) const {
    const float vw = view.width, vh = view.height, dw = docSize.width, dh = docSize.height;
    // A view without area crops nothing.
    if (!isSaneSize(view) || !(vw > 0) || !(vh > 0)) {
        origin = {0, 0};
        size = docSize;
        return;
    }
    // Keeps the centred part of the document with the view's aspect ratio. Example: view 400x300,
    // document 1000x1000: 300000 < 400000, so origin y = (1000 - 750)/2 = 125 and size = 1000x750.
    if (vh * dw >= vw * dh) {
        origin = {(dw - vw * dh / vh) / 2, 0};
    } else {
        origin = {0, (dh - vh * dw / vw) / 2};
    }
    size = {dw - 2 * origin.x, dh - 2 * origin.y};
}

void OrvaneWbFile::setUrl(OrvaneWhiteboardFileType fileType, const std::string& sourceUrl,
                          const std::string& download) {
    // The local copy and the fetch state belong to the file that was there before: a document
    // given another file fetches or finds that one instead of showing the old one.
    if (!url.empty() && sourceUrl != url) {
        localPath.clear();
        bgState = kOrvaneBgIdle;
    }
    type = fileType;
    url = sourceUrl;
    downloadUrl = download;
    // Only a PDF document gives its id to the PDF info.
    if (fileType == kOrvaneFilePdf) pdfInfo.fileId = fileId;
}

void OrvaneWbFile::enableVideoDoc() {
    type = kOrvaneFileVideo;
    // Caps zoom at the home scale; updateViewInfo returns before changing anything for video.
    maxScale = initScale;
}

void OrvaneWbFile::enableExtDoc() {
    type = kOrvaneFileExternal;
    maxScale = initScale;
}

std::shared_ptr<OrvanePdfFile> OrvaneWbFile::createPdfFile(const std::string& prefix) {
    // A local copy, when there is one, is opened instead of the URL.
    const std::string& source = localPath.empty() ? url : localPath;
    // An existing view is reused and only pointed at the source; the prefix matters only when a
    // view is created.
    if (pdfInfo.pdfFile) {
        pdfInfo.pdfFile->setUrl(source);
        return pdfInfo.pdfFile;
    }
    const std::string pdfId = prefix + "-" + fileId;
    OrvanePdfFile* created = OrvaneCreatePdfFile(pdfId.c_str(), source.c_str(), static_cast<uint32_t>(docSize.width),
                                                 static_cast<uint32_t>(docSize.height), pdfInfo.viewCallback());
    // When OrvaneCreatePdfFile gives null (builds without a viewer), pdfFile stays empty and the
    // result is null.
    pdfInfo.adoptPdfFile(created);
    return pdfInfo.pdfFile;
}
