// Received resource messages: the reader's branches and the handlers of documents, the active
// document and remote cursors. Every payload is read whole by the resource reader before anything
// changes, so a refused message leaves no document, canvas or cursor behind.
#include <algorithm>
#include <map>
#include <set>

#include "board/ViewLimits.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"
#include "foundation/SystemUtils.h"
#include "foundation/TextForms.h"
#include "messages/ResourceMessageReader.h"
#include "pictures/OvStamp.h"
#include "resources/OrvaneCacheMgr.h"
#include "shapes/IOvShapeObj.h"

namespace {

// A pageVision resource id is this prefix followed by "<fileId>-<pageId>"; pageVisionPageId strips
// it and splits the rest.
constexpr const char* kPageVisionPrefix = "pageVision-";

}  // namespace

// Sends a received resource to its handler by kind and returns that handler's result unchanged. An
// unknown kind is logged and returns -1, the same code a refused payload gets. "vision" and
// "pageVision" share one handler, which tells them apart by msg.kind. "external-h5" and "h5" are
// accepted and do nothing.
int COrvaneWbControllerImpl::parseResourceMsg(const std::string& kind, const std::string& messageId,
                                              const nlohmann::json& payload, orvane::UserID sender,
                                              uint64_t operationTime) {
    using Handler = int (COrvaneWbControllerImpl::*)(const ResourceMsg&);
    // A function-local static, so the table is built once, on the first call; C++ makes that first
    // initialization thread-safe.
    static const std::map<std::string, Handler> kHandlers = {
        {"doc", &COrvaneWbControllerImpl::recvDocResource},
        {"active", &COrvaneWbControllerImpl::recvActiveResource},
        {"vision", &COrvaneWbControllerImpl::recvVisionResource},
        {"pageVision", &COrvaneWbControllerImpl::recvVisionResource},
        {"capability", &COrvaneWbControllerImpl::recvCapabilityResource},
        {"external-h5", &COrvaneWbControllerImpl::recvIgnoredResource},
        {"h5", &COrvaneWbControllerImpl::recvIgnoredResource},
        {"laserPointer", &COrvaneWbControllerImpl::recvLaserResource},
        {"stamp", &COrvaneWbControllerImpl::recvStampResource},
        {"cursor", &COrvaneWbControllerImpl::recvCursorResource},
    };
    auto handler = kHandlers.find(kind);
    if (handler == kHandlers.end()) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbController::parseResourceMsg invalid resource type";
        return -1;
    }
    // The handler gets kind, id, payload, sender and time as one ResourceMsg, so each handler has
    // the same signature and fits the table.
    return (this->*handler->second)(ResourceMsg{kind, messageId, payload, sender, operationTime});
}

// Logs the resource reader's reason and returns -1. A refused message has changed nothing yet,
// because every handler calls this before it acts.
int COrvaneWbControllerImpl::refuseResource(const ResourceMsg& msg, const std::string& why) {
    ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbController::parseResourceMsg " << msg.kind << " refused: " << why;
    return -1;
}

// The payload is read whole first. The steps then run in a fixed order: a stale-message check, the
// choice of creator, a check of the page list, creating the document, its pages or PDF canvas,
// then aspect, crop and type, and last the switch. Returns -1 for a refused payload, 1 for a stale
// one, -2 for a bad page list, or the first nonzero result of onHandleDocResource.
int COrvaneWbControllerImpl::recvDocResource(const ResourceMsg& msg) {
    std::string why;
    orvane::OvDocPayload doc;
    if (!orvane::readDocPayload(msg.messageId, msg.payload, doc, why)) return refuseResource(msg, why);
    const std::string& fileId = msg.messageId;
    // A doc message timed before this document's local removal would bring the document back. It
    // returns 1 rather than an error code, so the caller can tell it apart from a refusal.
    if (removedSince(fileId, msg.time)) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbController::parseResourceMsg doc " << fileId
                                    << " older than its removal here, time " << msg.time;
        return 1;
    }
    // The creator defaults to the local user, read under docMutex. The default document keeps that
    // user even when the payload names a creator.
    orvane::UserID creator;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        creator = userId;
    }
    if (fileId != kDefaultDocId && doc.hasCreator) creator = doc.creator;
    const bool pdf = doc.docType == kOrvaneFilePdf;
    // A PDF shows all its pages on one canvas, so only curPage is checked for it. The check comes
    // before onHandleDocResource so that a bad list adds no document.
    if (!acceptsDocPages(fileId, pdf ? std::vector<std::string>{doc.curPage} : doc.pageIds)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbController::parseResourceMsg doc refused: invalid pagelist";
        return -2;
    }
    // onHandleDocResource returns 0 for a document it already has, so a repeated doc message still
    // updates the pages of an existing document.
    const int result = onHandleDocResource(fileId, doc.name, doc.fileKey, creator);
    if (result != 0) return result;
    if (pdf) {
        onHandleDocResourcePdf(fileId, doc.curPage, doc.url, doc.download, doc.pageNum, doc.scrollY);
    } else {
        onHandleDocResourcePage(fileId, doc.pageIds, doc.curPage, doc.maxSeq);
    }
    const std::shared_ptr<OrvaneWbFile> file = getDocFile(fileId);
    if (!file) return 0;
    applyDocAspect(fileId, doc);
    if (doc.hasCrop) applyDocCrop(*file, doc);
    if (doc.docType == kOrvaneFileExternal) {
        updateExtDocAspectRatio(file, doc.width, doc.height);
    } else if (doc.docType == kOrvaneFileVideo) {
        file->enableVideoDoc();
    }
    // Both flags are read under one lock so that they describe the same moment.
    bool current = false;
    bool shown = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        current = fileId == currentFileId;
        shown = file == currentFile;
    }
    if (current) {
        onSwitchDoc(file);
    } else if (shown) {
        // The document on show while the active one a peer named has not come yet (an active
        // document received before the document itself, or replayed from a dump): its page
        // changes are followed as a local one is, so the page shown and drawn on stays the one
        // getCurrentPageId names. The active id is kept for the document still to come.
        followCurrentPage(file);
    }
    return 0;
}

// Switches the view to the page the document itself names as current. It does so only while the
// document is still the one on show and that page has a canvas. The switch is made under docMutex,
// but it is announced and the page count reported only after the lock is released. The page update
// is sent only when the switch really changed the page.
void COrvaneWbControllerImpl::followCurrentPage(const std::shared_ptr<OrvaneWbFile>& file) {
    PageSwitch change;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        const std::string page = file->getCurPageId();
        // This is checked again under the lock, because the work thread may change currentFile or
        // the canvases after the caller's check.
        if (file != currentFile || !canvases.count(page)) return;
        change = switchPageLocked(page, false);
    }
    announcePageSwitch(change);
    if (change.switched) notifyPageUpdate(file->getCurPageNum(), file->getPageCount());
}

// Acts only in ratioMode 0 or 3. A size carried by the default document resizes the board and its
// seen area. In mode 3, onAspectRatioSynced is reported once: the flag is set under docMutex, so
// only the first doc message reports it, and the callback runs after the lock is released.
void COrvaneWbControllerImpl::applyDocAspect(const std::string& fileId, const orvane::OvDocPayload& doc) {
    uint32_t ratio = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        ratio = ratioMode;
    }
    if (ratio != 0 && ratio != 3) return;
    if (fileId == kDefaultDocId && doc.hasSize) {
        updateAspectRatio(doc.width, doc.height);
        wbSeenAreaUpdated();
    }
    bool reportSynced = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (ratio == 3 && !aspectRatioSynced) {
            aspectRatioSynced = true;
            reportSynced = true;
        }
    }
    if (reportSynced) withCallback([](Callback& c) { c.onAspectRatioSynced(); });
}

// Ignores a crop whose origin fails isSaneValue. Otherwise it sets the same scissor rect on every
// page of the document that already has a canvas, and skips pages without one.
void COrvaneWbControllerImpl::applyDocCrop(const OrvaneWbFile& file, const orvane::OvDocPayload& doc) {
    if (!orvane::isSaneValue(doc.cropOrigin.x) || !orvane::isSaneValue(doc.cropOrigin.y)) return;
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    for (const auto& pageId : file.getPageIds()) {
        auto it = canvases.find(pageId);
        if (it != canvases.end() && it->second) it->second->setWhiteboardScissorRect(doc.cropOrigin, doc.cropSize);
    }
}

// Only the id "activeDoc" is supported; any other id returns -7 before the payload is read. The
// result is 0 whatever onHandleActiveDoc returns.
int COrvaneWbControllerImpl::recvActiveResource(const ResourceMsg& msg) {
    if (msg.messageId != "activeDoc") {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbController::parseResourceMsg unsupport active resource " << msg.messageId;
        return -7;
    }
    std::string why;
    std::string fileId;
    if (!orvane::readActivePayload(msg.payload, fileId, why)) return refuseResource(msg, why);
    onHandleActiveDoc(fileId);
    return 0;
}

// Both kinds carry the same area payload. "vision" applies it to the sender. "pageVision" applies
// it to the page named in the message id.
int COrvaneWbControllerImpl::recvVisionResource(const ResourceMsg& msg) {
    std::string why;
    orvane::OvVisionPayload v;
    if (!orvane::readVisionPayload(msg.payload, v, why)) return refuseResource(msg, why);
    const OvVision area{v.minx, v.miny, v.width, v.height};
    if (msg.kind == "vision") {
        onHandleVisionResource(msg.sender, area);
        return 0;
    }
    const std::string pageId = pageVisionPageId(msg.messageId);
    // A page that is unknown here is logged and still returns 0, so the message does not count as
    // refused.
    if (pageId.empty()) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbController::parseResourceMsg pageVision names no known page";
        return 0;
    }
    onHandlePageVisionResource(pageId, area);
    return 0;
}

// The payload is always checked, but the format is applied only in ratioMode 3 while local draw
// mode is off. docMutex is held across the loop, so every canvas gets the same version before
// another thread can add or draw one.
int COrvaneWbControllerImpl::recvCapabilityResource(const ResourceMsg& msg) {
    std::string why;
    uint32_t format = 0;
    if (!orvane::readCapabilityPayload(msg.payload, format, why)) return refuseResource(msg, why);
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    if (ratioMode == 3 && !localDrawMode) {
        drawFmtVer = static_cast<OvPointsFmtVersion>(format);
        ORVANE_LOG_THIS(LS_INFO) << "update fmtVer " << format;
        for (auto& [pageId, canvas] : canvases) {
            if (canvas) canvas->setDrawFmtVer(drawFmtVer);
        }
    }
    return 0;
}

// Handler for the kinds that are accepted and deliberately do nothing.
int COrvaneWbControllerImpl::recvIgnoredResource(const ResourceMsg&) { return 0; }

// When local draw mode is off, this returns before reading the payload, so a malformed laser
// payload is not refused then. It also returns early in ratioMode 3. If there is no laser shape
// for the user, the point is dropped. Otherwise the point is set and a new frame is requested.
int COrvaneWbControllerImpl::recvLaserResource(const ResourceMsg& msg) {
    if (!localDrawMode) return 0;
    std::string why;
    OvPoint point;
    if (!orvane::readLaserPayload(msg.payload, point, why)) return refuseResource(msg, why);
    uint32_t ratio = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        ratio = ratioMode;
    }
    if (ratio == 3) return 0;
    // The user is taken from the message id, which ends in "-laserPointer".
    const orvane::UserID user = orvane::userOfResourceId(msg.messageId, "-laserPointer");
    if (std::shared_ptr<IOvShapeObj> laser = getLaserShapeObj(user)) {
        laser->setPointData({point.x, point.y});
        callObjUpdateObserver();
    }
    return 0;
}

// Returns 0 without registering the stamp when there is no cache manager. When the cache does not
// know the image yet, inline data is added first. The url is fetched only when the data did not
// supply the image. In every other case the url stays empty, and the stamp is registered with it
// anyway and marked synced.
int COrvaneWbControllerImpl::recvStampResource(const ResourceMsg& msg) {
    std::string why;
    orvane::OvStampPayload stamp;
    if (!orvane::readStampPayload(msg.messageId, msg.payload, stamp, why)) return refuseResource(msg, why);
    orvane::OrvaneCacheMgr* cache = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        cache = cacheMgr;
    }
    if (!cache) return 0;
    using Kind = orvane::OrvaneImageKeyKind;
    std::string url;
    if (!cache->getImageInfo(stamp.stampId, Kind::kStamp)) {
        if (stamp.hasData && !stamp.data.empty()) {
            cache->addImageFromMem(stamp.stampId, stamp.data.data(), static_cast<int>(stamp.data.size()), Kind::kStamp);
        }
        // Only a remote address may be fetched on a peer's word; a local path would read this
        // device's files.
        if (stamp.hasUrl && !orvane::isLocalUrl(stamp.url) && !cache->getImageInfo(stamp.stampId, Kind::kStamp)) {
            url = stamp.url;
            addStamp(stamp.stampId, url, stamp.resizable);
        }
    }
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    stampManager.addStamp(stamp.stampId, OvStamp{url, true, stamp.resizable});
    stampManager.setStampSynced(stamp.stampId);
    return 0;
}

// The user comes from the message id, which ends in "-cursor". applyRemoteCursor checks
// showRemoteCursor_ again, because the flag may change between the two checks.
int COrvaneWbControllerImpl::recvCursorResource(const ResourceMsg& msg) {
    std::string why;
    const orvane::UserID user = orvane::userOfResourceId(msg.messageId, "-cursor");
    orvane::OvCursorPayload cursor;
    if (!showRemoteCursor_) {
        // Hidden cursors need only the sender's name; the drawing keys are not required then.
        if (!orvane::readCursorName(msg.payload, cursor.hasName, cursor.name, why)) return refuseResource(msg, why);
        if (cursor.hasName) rememberUserName(user, cursor.name);
        return 0;
    }
    if (!orvane::readCursorPayload(msg.payload, cursor, why)) return refuseResource(msg, why);
    applyRemoteCursor(user, cursor.hasName, cursor.name, cursor.point, cursor.color, cursor.type, cursor.align);
    return 0;
}

// Example: for "pageVision-f1-f1-2", rest is "f1-f1-2". The first '-' gives fileId "f1" and pageId
// "f1-2", which is returned if canvas "f1-2" belongs to "f1". Candidates are tried from the left,
// and the first fit wins. An id that is only the prefix, or for which no candidate fits, gives an
// empty string.
std::string COrvaneWbControllerImpl::pageVisionPageId(const std::string& messageId) {
    const std::string prefix = kPageVisionPrefix;
    if (messageId.size() <= prefix.size() || messageId.compare(0, prefix.size(), prefix) != 0) return "";
    const std::string rest = messageId.substr(prefix.size());
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    // rest is "<fileId>-<pageId>": try every '-' as the separator; only a page whose canvas belongs
    // to the named document fits.
    for (size_t pos = rest.find('-'); pos != std::string::npos; pos = rest.find('-', pos + 1)) {
        const std::string pageId = rest.substr(pos + 1);
        auto it = canvases.find(pageId);
        if (it != canvases.end() && it->second && it->second->getFileId() == rest.substr(0, pos)) return pageId;
    }
    return "";
}

void COrvaneWbControllerImpl::showRemoteCursor(bool on) { showRemoteCursor_ = on; }

// The local user and UserID{"0",""} are stored but never touched in nameOrder, so they are never
// evicted and do not count toward kMaxPeerEntries. For other users, the ones touched longest ago
// are dropped until at most kMaxPeerEntries remain.
void COrvaneWbControllerImpl::rememberUserName(const orvane::UserID& user, const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    userNames[user] = name;
    if (user == userId || user == orvane::UserID{"0", ""}) return;
    nameOrder.touch(user);
    orvane::UserID oldest;
    while (nameOrder.size() > kMaxPeerEntries && nameOrder.oldest(oldest)) {
        nameOrder.forget(oldest);
        userNames.erase(oldest);
    }
}

// The board point is turned into view coordinates using visionCtx under docMutex. "added" is taken
// before the map entry is written, so the first cursor of a user is reported as an add and later
// ones as updates. Users evicted past kMaxPeerEntries are reported removed even when local draw
// mode is off. Add and update are reported only when it is on.
void COrvaneWbControllerImpl::applyRemoteCursor(const orvane::UserID& user, bool hasName, const std::string& name,
                                                OvPoint boardPoint, OvColor color, OrvaneCursorType type,
                                                OrvaneAlign align) {
    if (hasName) rememberUserName(user, name);
    if (!showRemoteCursor_) return;
    OvPoint point = boardPoint;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionCtx.toViewCoord(point);
    }
    OrvaneCursor cursor{user, hasName ? name : std::string(), point.x, point.y, type, color, align};
    const bool added = remoteCursors.find(user) == remoteCursors.end();
    remoteCursors[user] = cursor;
    cursorOrder.touch(user);
    std::vector<orvane::UserID> dropped;
    orvane::UserID oldest;
    while (cursorOrder.size() > kMaxPeerEntries && cursorOrder.oldest(oldest)) {
        cursorOrder.forget(oldest);
        remoteCursors.erase(oldest);
        dropped.push_back(oldest);
    }
    withCmdObserver([&](cmdObserver& o) {
        for (const auto& gone : dropped) o.onCursorRemove(gone);
        if (!localDrawMode) return;
        if (added) {
            o.onCursorAdd(cursor);
        } else {
            o.onCursorUpdate(cursor);
        }
    });
}

// The observer is told of the removal even when the user had no cursor.
void COrvaneWbControllerImpl::removeRemoteCursor(const orvane::UserID& user) {
    remoteCursors.erase(user);
    cursorOrder.forget(user);
    withCmdObserver([&](cmdObserver& o) { o.onCursorRemove(user); });
}

// Returns 0 at once, with no callback, for a document that already exists. noteDocumentAdded runs
// only when the file manager created the file. The board size and mode are read in the same lock,
// and the view is set up after the lock is released. A failed add returns -2.
int COrvaneWbControllerImpl::onHandleDocResource(std::string fileId, std::string name, std::string fileKey,
                                                 orvane::UserID creator) {
    if (getDocFile(fileId)) return 0;
    std::shared_ptr<OrvaneWbFile> file;
    OvSize size;
    bool fixed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        file = fileManager.addDocFile(fileId, name, fileKey, creator);
        if (file) noteDocumentAdded(fileId);
        size = visionCtx.boardSize;
        fixed = mode == 1;
    }
    if (!file) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbController::onHandleDocResource add doc file failed";
        return -2;
    }
    file->initViewInfo(size, fixed, false);
    if (file->viewInfoEnabled) updateDocView(file);
    withCallback([&fileId](Callback& c) { c.onWhiteboardFileAdd(0, fileId); });
    return 0;
}

// Returns -5 when there is no document, -2 for a page id not of this document or owned by another
// document, and -3 when no canvas could be made. When the page id changes, the canvas of the old
// first page is dropped, so a PDF keeps one canvas. Example: 3 known pages and pageNum 5 give a
// page count of 5. An opened PDF is scrolled and its seen area applied; otherwise the background
// file is opened.
int COrvaneWbControllerImpl::onHandleDocResourcePdf(std::string fileId, std::string pageId, const std::string& url,
                                                    const std::string& downloadUrl, uint32_t pageNum, float y) {
    const std::shared_ptr<OrvaneWbFile> file = getDocFile(fileId);
    if (!file) return -5;
    // A page id from a peer must be one of this document's before it names a canvas.
    if (!OrvaneWbFile::isPageOf(fileId, pageId)) return -2;
    std::shared_ptr<IOrvaneWbCanvas> canvas = getCanvasPtr(pageId);
    // A page of another document is never taken over: removing this one would remove it too.
    if (canvas && canvas->getFileId() != fileId) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::onHandleDocResourcePdf page of another document";
        return -2;
    }
    file->setUrl(kOrvaneFilePdf, url, downloadUrl);
    if (!canvas) canvas = createCanvas(pageId, fileId, true);
    if (!canvas) return -3;
    const std::string oldFirst = file->toPageID(0);
    if (!oldFirst.empty() && oldFirst != pageId) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        canvases.erase(oldFirst);
    }
    file->setFirstPage(pageId);
    OvSize size;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        size = visionCtx.boardSize;
    }
    file->initViewInfo(size, true, true);
    updateDocView(file);
    file->setPdfPageState(std::max(file->getPageCount(), pageNum), pageNum);
    const std::shared_ptr<OrvanePdfFile> pdf = file->pdfInfo.pdfFile;
    if (pdf && pdf->isOpened()) {
        pdf->scrollTo(file->getCurPageNum(), y);
        OrvaneVisionCtx ctx;
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            pdfDocPosLocked(file);
            ctx = visionCtx;
        }
        canvas->setWhiteboardSeenArea(ctx.offset, ctx.scale);
    } else {
        openBgFile(file, downloadUrl, url);
    }
    return 0;
}

// Example: ["f1-1","f1-1"] fails on the second insert, and an empty list fails at the end. All
// checks run under one lock, so canvases cannot change between the look-up and the owner check.
bool COrvaneWbControllerImpl::acceptsDocPages(const std::string& fileId, const std::vector<std::string>& pageList) {
    // A document keeps at least one page, its ids are its own ("<fileId>-<n>") and unique, and it
    // never takes over a page of another document.
    std::set<std::string> seen;
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    for (const auto& id : pageList) {
        auto it = canvases.find(id);
        if (!OrvaneWbFile::isPageOf(fileId, id) || !seen.insert(id).second) return false;
        if (it != canvases.end() && it->second && it->second->getFileId() != fileId) return false;
    }
    return !pageList.empty();
}

// syncPageNotIn is given the same list before syncPage applies it. Canvases are made only for ids
// that have none. The first failure returns -3 and keeps the canvases already made.
int COrvaneWbControllerImpl::onHandleDocResourcePage(std::string fileId, std::vector<std::string> pageList,
                                                     std::string curPage, uint32_t maxSeq) {
    const std::shared_ptr<OrvaneWbFile> file = getDocFile(fileId);
    if (!file) return -5;
    if (!acceptsDocPages(fileId, pageList)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::onHandleDocResource invalid pagelist";
        return -2;
    }
    file->mergeMaxSeq(maxSeq);
    syncPageNotIn(file, pageList);
    file->syncPage(pageList, curPage);
    const bool fixed = file->type == 1 || file->type == 4 || file->type == kOrvaneFileExternal;
    for (const auto& id : pageList) {
        if (getCanvasPtr(id)) continue;
        // A page listed again gets back its canvas, with what was drawn on it meanwhile.
        std::shared_ptr<IOrvaneWbCanvas> canvas;
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            canvas = newPageCanvas(id, fileId);
        }
        if (!canvas) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::onHandleDocResource create canvas failed";
            return -3;
        }
        if (file->viewInfoEnabled) {
            canvas->setMode(kOrvaneWbModeFixed, fixed);
            canvas->setWhiteboardAspectSize(file->docSize);
            canvas->setWhiteboardSeenArea(file->initOffset, file->initScale);
        }
        canvas->setWhiteboardInitPos(file->initOffset, file->initScale);
    }
    return 0;
}

// Returns -2 for an id that isValidFileId rejects. A known document is switched to. An unknown one
// that was never removed is remembered as currentFileId, so recvDocResource switches to it when it
// arrives. A removed one sends this participant to the first document.
int COrvaneWbControllerImpl::onHandleActiveDoc(std::string fileId) {
    // The remembered id names the pages added next; one that could never name a document is refused.
    if (!OrvaneWbFileManager::isValidFileId(fileId)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::onHandleActiveDoc invalid file id";
        return -2;
    }
    if (const std::shared_ptr<OrvaneWbFile> file = getDocFile(fileId)) {
        onSwitchDoc(file);
    } else {
        // Switched to before its removal reached the sender: the document is gone, not yet to come.
        // The others took the switch first and then the removal, which moved them to the first
        // document; this participant ends there too.
        std::shared_ptr<OrvaneWbFile> first;
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            if (!wasRemoved(fileId)) {
                currentFileId = fileId;
                return 0;
            }
            // The document at index 0. If there is none, first stays null and no switch happens.
            first = fileManager.getDocFileInfo(fileManager.getFileId(0));
        }
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::onHandleActiveDoc removed document " << fileId;
        if (first) onSwitchDoc(first);
        return 0;
    }
    // Reached only for a known document: the active id is recorded after onSwitchDoc returns.
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    currentFileId = fileId;
    return 0;
}
