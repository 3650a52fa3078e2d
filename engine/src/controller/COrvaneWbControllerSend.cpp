// The sending side of the controller: each outgoing message is written by the message writer and
// handed to the engine's callback with no lock held; clear requests go out as their parts.
#include <cstring>
#include <fstream>
#include <iterator>

#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"
#include "messages/ObjectLimits.h"
#include "messages/OrvaneClearRequest.h"
#include "resources/IOrvaneImage.h"
#include "shapes/IOvShapeObj.h"

namespace {
constexpr OrvaneMsgSendType kSendType = 0;
constexpr uint16_t kAllButRegion = 0xFFEF;
}  // namespace

int COrvaneWbControllerImpl::sendMsg(std::string&& msg, OrvaneMsgSendType type, bool finalState) {
    callback_.call([&](Callback* c) { c->onSendMsgData(std::move(msg), type, finalState); });
    return 0;
}

std::string COrvaneWbControllerImpl::toDrawJson(const OvShapeID& id, const OvShapeObjInfo& info, bool end,
                                                const TimeFor& timeFor) {
    // A copy: received names overwrite entries and the oldest are erased beyond the maximum.
    std::string name;
    bool known = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto it = userNames.find(info.user);
        if (it != userNames.end()) {
            name = it->second;
            known = true;
        }
    }
    if (!known) {
        ORVANE_LOG_THIS(LS_WARNING) << "toDrawJson not find name with user " << orvane::userLogRef(info.user);
    }
    return messageWriter.toDrawJson(id, info, end, known ? &name : nullptr, timeFor);
}

// A shape a peer would refuse is not sent: -4 and an error line.
int COrvaneWbControllerImpl::sendShapeObjInfo(OvShapeID id, const OvShapeObjInfo& info, bool finalState) {
    if (!isBackground(info)) return sendShapeMessage(id, info, finalState, {});
    // A page has one background whoever sets it: one sent here goes out newer than the page's
    // latest background, and counts against older ones that arrive later, whoever owns them.
    const std::string localNid = messageWriter.nid();
    return sendShapeMessage(id, info, finalState, [this, &localNid](const OvShapeID& identity) {
        return orvane::OrvaneMessageWriter::Stamp{orderLedger.backgroundEditTime(identity, localNid), {}};
    });
}

int COrvaneWbControllerImpl::sendShapeMessage(const OvShapeID& id, const OvShapeObjInfo& info, bool finalState,
                                              const TimeFor& timeFor) {
    std::string why;
    if (!orvane::objectWithinLimits(info, why)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::sendShapeObjInfo shape beyond message limits: " << why;
        return -4;
    }
    std::string text = toDrawJson(id, info, finalState, timeFor);
    if (!orvane::messageWithinLimits(text)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::sendShapeObjInfo shape beyond message limits: size";
        return -4;
    }
    callObjUpdateObserver();
    ++objMsgSendCnt;
    sendMsg(std::move(text), kSendType, finalState);
    return 0;
}

int COrvaneWbControllerImpl::sendCapabilityInfo() {
    orvane::UserID user;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        user = userId;
    }
    sendMsg(messageWriter.toCapabilityJson(user), kSendType, true);
    return 0;
}

std::string COrvaneWbControllerImpl::toDocJson(const std::shared_ptr<OrvaneWbFile>& file, const TimeFor& timeFor) {
    orvane::OvDocResource doc;
    doc.fileId = file->fileId;
    doc.name = file->name;
    doc.fileKey = file->fileKey;
    doc.creator = file->creator;
    doc.pageIds = file->getPageIds();
    doc.curPage = file->getCurPageId();
    doc.maxSeq = file->getMaxSeq();
    doc.fileType = static_cast<uint32_t>(file->type);
    doc.writeViewSize = ratioMode == 1 || ratioMode == 2;
    doc.viewSize = file->docSize;
    doc.url = file->url;
    doc.download = file->downloadUrl;
    doc.pageNum = file->getCurPageNum();
    doc.scrollY = file->pdfInfo.scrollOffset;
    if (syncCropSize_ && scaleMode == 1 && file == currentFile) {
        doc.hasCrop = true;
        file->getCropSize(visionCtx.viewSize, doc.cropOrigin, doc.cropSize);
    }
    return messageWriter.toDocJson(doc, timeFor);
}

int COrvaneWbControllerImpl::sendFileResourceInfo(const std::string& fileId) { return sendDocMessage(fileId, {}); }

int COrvaneWbControllerImpl::sendDocMessage(const std::string& fileId, const TimeFor& timeFor) {
    if (userRole == kOrvaneRoleViewer) return 1;
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto file = fileManager.getDocFileInfo(fileId);
        if (!file) return -5;
        text = toDocJson(file, timeFor);
    }
    sendMsg(std::move(text), kSendType, true);
    return 0;
}

int COrvaneWbControllerImpl::sendActiveResourceInfo() { return sendActiveMessage({}); }

int COrvaneWbControllerImpl::sendActiveMessage(const TimeFor& timeFor) {
    if (userRole == kOrvaneRoleViewer) return 1;
    std::string active;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        active = currentFileId;
    }
    sendMsg(messageWriter.toActiveJson("activeDoc", active, timeFor), kSendType, true);
    return 0;
}

int COrvaneWbControllerImpl::sendVisionResourceInfo(bool page) {
    if (page) return sendVisionMessage(true, {});
    // The shared view is sent from whichever thread changed it or started the share, so one send
    // can read the view, be overtaken by another thread's change and send, and go out last with the
    // older view. After each send the view is read again: while the share lasts and the view is not
    // the one just sent, it is sent once more, so the last shared view sent is the current one.
    // A send that does not go out (the sharer became a viewer meanwhile) ends the re-sends.
    OvVision sent;
    if (const int result = sendVisionMessage(false, {}, &sent)) return result;
    while (sharedViewChangedSince(sent)) {
        if (sendVisionMessage(false, {}, &sent) != 0) break;
    }
    return 0;
}

bool COrvaneWbControllerImpl::sharedViewChangedSince(const OvVision& sent) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    const bool sharing = visionState == 1 && !(currentFile && currentFile->type == kOrvaneFilePdf);
    if (!sharing) return false;
    // Compared by bits: a view the context holds as NaN equals the NaN just sent.
    const OvVision now = visionCtx.toVision();
    return std::memcmp(&now, &sent, sizeof now) != 0;
}

int COrvaneWbControllerImpl::sendVisionMessage(bool page, const TimeFor& timeFor, OvVision* sent) {
    if (userRole == kOrvaneRoleViewer) return 1;
    std::string id = "vision";
    OvVision view;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        view = visionCtx.toVision();
        if (page) {
            id = orvane::pageVisionMessageId(currentFileId, currentCanvas ? currentCanvas->getPageId() : "");
        }
    }
    visionViewTaken(view);
    sendMsg(messageWriter.toVisionJson(id, view.x, view.y, view.width, view.height, timeFor), kSendType, false);
    if (sent) *sent = view;
    return 0;
}

int COrvaneWbControllerImpl::sendLaserResourceInfo(OvPoint point, bool finalState) {
    callObjUpdateObserver();
    orvane::UserID user;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionCtx.toWbCoord(point);
        user = userId;
    }
    sendMsg(messageWriter.toLaserJson(user, point), kSendType, finalState);
    return 0;
}

int COrvaneWbControllerImpl::sendStampResourceInfo(const std::string& stampId,
                                                   std::shared_ptr<orvane::IOrvaneImage> image, bool resizable,
                                                   const std::string& url) {
    std::string bytes;
    bool read = false;
    if (image) {
        std::ifstream in(image->localUrl(), std::ios::binary);
        if (in) {
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            read = !in.bad();
        }
    }
    if (!read) {
        // Nothing depends on a stamp message without its picture; none is sent.
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::toStampJson open stamp file fail";
        return 0;
    }
    sendMsg(messageWriter.toStampJson(stampId, bytes, resizable, url), kSendType, true);
    return 0;
}

int COrvaneWbControllerImpl::sendCursorResourceInfo(OrvaneCursorType type, OvPoint point, OvColor color,
                                                    bool finalState, OrvaneAlign align) {
    orvane::UserID user;
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        visionCtx.toWbCoord(point);
        user = userId;
        name = userName;
    }
    sendMsg(messageWriter.toCursorJson(user, name, point, color, type, align), kSendType, finalState);
    return 0;
}

int COrvaneWbControllerImpl::sendClearObjInfo(OrvaneWbClearType, OrvaneClearReqType subType, orvane::UserID user,
                                              const std::map<std::string, uint64_t>&,
                                              const std::vector<OvShapeID>& ids) {
    ORVANE_LOG_THIS(LS_DEBUG) << "sendClearObjInfo " << orvane::userLogRef(user);
    callObjUpdateObserver();
    orvane::OvClearRequest req = orvane::objectClearRequest(subType, ids);
    withCallback([&](Callback& c) { c.onSendClearReq(req.type, req.subType, req.messageType, req.id, req.ids); });
    return 0;
}

int COrvaneWbControllerImpl::sendClearResource(const orvane::UserID&, const std::string& id, const std::string& kind) {
    ORVANE_LOG_THIS(LS_DEBUG) << "COrvaneWbControllerImpl::sendClearResource " << id;
    orvane::UserID user;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        user = userId;
    }
    orvane::OvClearRequest req = orvane::resourceClearRequest(user, id, kind);
    withCallback([&](Callback& c) { c.onSendClearReq(req.type, req.subType, req.messageType, req.id, req.ids); });
    return 0;
}

int COrvaneWbControllerImpl::sendClearCursor() {
    orvane::UserID user;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        user = userId;
    }
    return sendClearResource(user, orvane::cursorMessageId(user), "cursor");
}

namespace {

struct DescribedShape {
    OvShapeID id;
    OvShapeObjInfo info;
};

// Reads each visited shape's record (every part but the region) under the canvas's lock.
void describeInto(void* out, const OvShapeID&, std::shared_ptr<IOvShapeObj> shape) {
    if (!shape) return;
    DescribedShape d{shape->getShapeId(), {}};
    d.info.flags = kAllButRegion;
    shape->getShapeInfo(d.info);
    static_cast<std::vector<DescribedShape>*>(out)->push_back(std::move(d));
}

}  // namespace

// A join answer: the page's shapes, or everything (documents, the active document, every own
// shape, the shared view), read under the locks and sent once they are released, each with the
// operation time it already has, so it never wins over an edit made elsewhere meanwhile.
int COrvaneWbControllerImpl::sendAllShapeInfo(std::string pageId) {
    std::vector<DescribedShape> shapes;
    std::vector<std::string> fileIds;
    bool everything = false;
    bool sendVision = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto page = canvases.find(pageId);
        if (page != canvases.end() && page->second) {
            page->second->enumShapeObj(true, describeInto, &shapes);
        } else {
            everything = true;
            fileManager.enumDocFile(
                [](void* out, const std::string& id, std::shared_ptr<OrvaneWbFile>) {
                    static_cast<std::vector<std::string>*>(out)->push_back(id);
                },
                &fileIds);
            for (auto& [id, canvas] : canvases) {
                if (canvas) canvas->enumShapeObj(false, describeInto, &shapes);
            }
            sendVision = visionState == 1;
        }
    }
    const TimeFor resend = resendTimes();
    for (const std::string& id : fileIds) sendDocMessage(id, resend);
    if (everything) sendActiveMessage(resend);
    for (const DescribedShape& shape : shapes) sendShapeMessage(shape.id, shape.info, true, resend);
    if (sendVision) sendVisionMessage(false, resend);
    return 0;
}
