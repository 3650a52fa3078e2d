// Sharing the local view with the other participants and following a sharer's view; the shared and
// per-page views received from peers; the view as JSON text for recording and replay; and the copy
// of the view state that each drawing pass of the render thread works with.
//
// State: visionState 0 none, 1 sharing (every published view change is sent as the "vision"
// resource), 2 following (every received view is letterboxed into the local view and the local
// move, zoom, seen-area and focus operations are refused with 1).
//
// Areas from peers or from replay text are checked before use: a width or height that is not above
// 0 (NaN included), or any non-finite or absurd member, is refused and changes nothing.
#include <charconv>

#include <nlohmann/json.hpp>

#include "board/ViewLimits.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"

namespace {

const orvane::UserID kNoUser{"0", ""};

bool usableArea(const OvVision& v) { return v.width > 0 && v.height > 0 && orvane::isSaneVision(v); }

// A sharer is known: neither the "nobody" user nor the empty one.
bool isKnownSharer(const orvane::UserID& sharer) {
    return !(sharer == kNoUser) && !(sharer.userId.empty() && sharer.appId.empty());
}

// A user that can be followed: a sharer is known and it is not this participant.
bool isOtherSharer(const orvane::UserID& sharer, const orvane::UserID& self) {
    return !(sharer == self) && isKnownSharer(sharer);
}

void appendFloat(std::string& out, float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), v);  // shortest text that reads back as v
    out.append(buf, res.ptr);
}

}  // namespace

// ---- share and follow

int COrvaneWbControllerImpl::startVisionShare() {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::startVisionShare";
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionState = 1;
        visionSharer = userId;
        announcedSharer = kNoUser;
    }
    sendVisionResourceInfo(false);
    return 0;
}

int COrvaneWbControllerImpl::stopVisionShare() {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::stopVisionShare";
    bool wasSharing = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionSharer = kNoUser;
        wasSharing = visionState == 1;
    }
    // The shared view is the whiteboard's resource: the others are asked to drop it.
    if (wasSharing) sendClearResource(orvane::adminUser(), "vision", "vision");
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionState = 0;
    }
    return 0;
}

int COrvaneWbControllerImpl::startVisionFollow() {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::startVisionFollow";
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (!isOtherSharer(visionSharer, userId)) {
            ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::startVisionFollow no user to follow. "
                                        << visionSharer.userId;
            return 0;
        }
        visionState = 2;
        visionCtx.fromVision(remoteVision, followScale, followOffset);
        visionCtx.setVision(followScale, followOffset);
    }
    wbSeenAreaUpdated();
    return 0;
}

int COrvaneWbControllerImpl::stopVisionFollow() {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::stopVisionFollow";
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    visionState = 0;
    return 0;
}

// ---- received views

int COrvaneWbControllerImpl::onHandleVisionResource(orvane::UserID sender, const OvVision& area) {
    bool lockStop = false;
    bool announce = false;
    bool apply = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (!(sender == visionSharer)) {
            ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::onHandleVisionResource new vision share "
                                     << sender.userId;
        }
        visionSharer = sender;
        if (visionState == 1) {
            if (sender == userId) return 0;  // own echo
            ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::onHandleVisionResource self vision share stop by "
                                     << sender.userId;
            lockStop = true;
            visionState = 0;
            announce = !(sender == announcedSharer);
        } else if (visionState == 0) {
            announce = !(sender == userId) && !(sender == announcedSharer);
        }
        if (announce) announcedSharer = sender;
        if (usableArea(area)) {
            remoteVision = area;
            visionCtx.fromVision(remoteVision, followScale, followOffset);
            const bool pdfDoc = currentFile && currentFile->type == kOrvaneFilePdf;
            if (visionState == 2 && !pdfDoc) apply = visionCtx.setVision(followScale, followOffset);
        }
    }
    if (lockStop) withCallback([](Callback& c) { c.onVisionLockStop(); });
    if (announce) withCallback([&sender](Callback& c) { c.onVisionShareStart(sender); });
    if (!usableArea(area)) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onHandleVisionResource invalid vision size";
        return 1;
    }
    if (apply) wbSeenAreaUpdated();
    return 0;
}

int COrvaneWbControllerImpl::onHandlePageVisionResource(std::string pageId, const OvVision& area) {
    const std::shared_ptr<IOrvaneWbCanvas> canvas = getCanvasPtr(pageId);
    if (!canvas) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::onHandlePageVisionResource not find canvas " << pageId;
        return -2;
    }
    if (!usableArea(area)) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onHandlePageVisionResource size invalid";
        return -2;
    }
    OvPoint scale{0, 0}, offset{0, 0};
    bool current = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionCtx.fromVision(area, scale, offset);
        if (!orvane::isSaneScale(scale)) return -2;
        // The last page view of the default document is what its pages made later start with.
        if (canvas->getFileId() == kDefaultDocId) pageVision = area;
        current = canvas == currentCanvas;
        if (current) visionCtx.setVision(scale, offset);
    }
    if (current) {
        wbSeenAreaUpdated();
    } else {
        canvas->setWhiteboardSeenArea(offset, scale);
    }
    return 0;
}

void COrvaneWbControllerImpl::onVisionShareCleared() {
    orvane::UserID sharer;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        sharer = visionSharer;
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbController::onRecvMsg vision share stop " << orvane::userLogRef(sharer);
    // The service sends a clear back to its sender too. With no sharer known (this participant's
    // own stop coming back, or a clear once more) the clear names nobody, so no stop is reported.
    if (isKnownSharer(sharer)) withCallback([&sharer](Callback& c) { c.onVisionShareStop(sharer); });
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    visionState = 0;
    visionSharer = orvane::UserID{"", ""};
}

// ---- the view as text

int COrvaneWbControllerImpl::getVisionMsg(std::string& msg) {
    OvVision v;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        v = visionCtx.toVision();
    }
    std::string out = "{\"height\":";
    appendFloat(out, v.height);
    out += ",\"minx\":";
    appendFloat(out, v.x);
    out += ",\"miny\":";
    appendFloat(out, v.y);
    out += ",\"width\":";
    appendFloat(out, v.width);
    out += "}";
    msg = std::move(out);
    return 0;
}

int COrvaneWbControllerImpl::setVisionMsg(const std::string& msg) {
    OvVision v;
    try {
        const nlohmann::json j = nlohmann::json::parse(msg);
        auto member = [&j](const char* key) {
            const auto& value = j.at(key);
            if (!value.is_number()) throw std::invalid_argument(std::string(key) + " is not a number");
            return value.get<float>();
        };
        v.x = member("minx");
        v.y = member("miny");
        v.width = member("width");
        v.height = member("height");
    } catch (const std::exception& e) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::setVisionMsg str = " << msg << ", exception "
                                  << e.what();
        return -1;
    }
    // Numbers too large for a float arrive as infinities; empty or absurd areas are refused too.
    if (!usableArea(v)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::setVisionMsg str = " << msg
                                  << ", exception invalid vision";
        return -1;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        OvPoint scale{0, 0}, offset{0, 0};
        visionCtx.fromVision(v, scale, offset);
        if (!visionCtx.set(scale, offset)) return -1;
        replayVision = v;
    }
    wbSeenAreaUpdated();
    return 0;
}

// ---- the render thread's copy

void COrvaneWbControllerImpl::beginPassView() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    passView_.vision = visionCtx;
    passView_.render = renderCtx;
    if (!currentCanvas) return;
    // The page is drawn with the copy's view: a change the work thread has made to the view but
    // not yet handed to the page (between its steps) cannot give the pass a mixed view.
    OvPoint offset, scale;
    OvSize size;
    currentCanvas->getWhiteboardViewInfo(offset, scale);
    currentCanvas->getWhiteboardViewSize(size);
    const OrvaneVisionCtx& v = passView_.vision;
    if (size.width != v.viewSize.width || size.height != v.viewSize.height) {
        currentCanvas->setWhiteboardViewSize(v.viewSize);
    }
    if (offset.x != v.offset.x || offset.y != v.offset.y || scale.x != v.scale.x || scale.y != v.scale.y) {
        currentCanvas->setWhiteboardSeenArea(v.offset, v.scale);
    }
}
