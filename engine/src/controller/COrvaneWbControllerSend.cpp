// The sending side of the controller: each outgoing message is written by the message writer and
// handed to the engine's callback with no lock held; clear requests go out as their parts.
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

std::string COrvaneWbControllerImpl::toDrawJson(const OvShapeID& id, const OvShapeObjInfo& info, bool end) {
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
        ORVANE_LOG_THIS(LS_WARNING) << "toDrawJson not find name with user id:" << orvane::fromUserID(info.user);
    }
    return messageWriter.toDrawJson(id, info, end, known ? &name : nullptr);
}

// A shape a peer would refuse is not sent: -4 and an error line.
int COrvaneWbControllerImpl::sendShapeObjInfo(OvShapeID id, const OvShapeObjInfo& info, bool finalState) {
    std::string why;
    if (!orvane::objectWithinLimits(info, why)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::sendShapeObjInfo shape beyond message limits: " << why;
        return -4;
    }
    std::string text = toDrawJson(id, info, finalState);
    if (!orvane::messageWithinLimits(text)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::sendShapeObjInfo shape beyond message limits: size";
        return -4;
    }
    callObjUpdateObserver();
    ++objMsgSendCnt;
    sendMsg(std::move(text), kSendType, finalState);
    // A page background sent here counts against older backgrounds of the page that arrive later,
    // whoever owns them.
    if (isBackground(info)) noteSentBackground(OvShapeID{info.user, id.id});
    return 0;
}

void COrvaneWbControllerImpl::sendShapeObj(const std::shared_ptr<IOvShapeObj>& shape) {
    OvShapeObjInfo info;
    info.flags = kAllButRegion;
    shape->getShapeInfo(info);
    sendShapeObjInfo(shape->getShapeId(), info, true);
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

std::string COrvaneWbControllerImpl::toDocJson(const std::shared_ptr<OrvaneWbFile>& file) {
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
    return messageWriter.toDocJson(doc);
}

int COrvaneWbControllerImpl::sendFileResourceInfo(const std::string& fileId) {
    if (userRole == kOrvaneRoleViewer) return 1;
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto file = fileManager.getDocFileInfo(fileId);
        if (!file) return -5;
        text = toDocJson(file);
    }
    sendMsg(std::move(text), kSendType, true);
    return 0;
}

int COrvaneWbControllerImpl::sendActiveResourceInfo() {
    if (userRole == kOrvaneRoleViewer) return 1;
    std::string active;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        active = currentFileId;
    }
    sendMsg(messageWriter.toActiveJson("activeDoc", active), kSendType, true);
    return 0;
}

int COrvaneWbControllerImpl::sendVisionResourceInfo(bool page) {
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
    sendMsg(messageWriter.toVisionJson(id, view.x, view.y, view.width, view.height), kSendType, false);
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
    ORVANE_LOG_THIS(LS_DEBUG) << "sendClearObjInfo " << orvane::fromUserID(user);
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

// The page's shapes, or everything (documents, the active document, every own shape, the shared
// view), read under the locks and sent once they are released.
int COrvaneWbControllerImpl::sendAllShapeInfo(std::string pageId) {
    std::vector<DescribedShape> shapes;
    std::vector<std::string> fileIds;
    bool sendVision = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto page = canvases.find(pageId);
        if (page != canvases.end() && page->second) {
            page->second->enumShapeObj(true, describeInto, &shapes);
        } else {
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
    for (const std::string& id : fileIds) sendFileResourceInfo(id);
    if (!fileIds.empty()) sendActiveResourceInfo();
    for (const DescribedShape& shape : shapes) sendShapeObjInfo(shape.id, shape.info, true);
    if (sendVision) sendVisionResourceInfo(false);
    return 0;
}
