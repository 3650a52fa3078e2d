// The sending side of the controller: each outgoing message is written by the message writer and
// handed to the engine's callback under callbackMutex; clear requests go out as their parts.
#include <fstream>
#include <iterator>

#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"
#include "messages/OrvaneClearRequest.h"
#include "resources/IOrvaneImage.h"
#include "shapes/IOvShapeObj.h"

namespace {
constexpr OrvaneMsgSendType kSendType = 0;
constexpr uint16_t kAllButRegion = 0xFFEF;
}  // namespace

int COrvaneWbControllerImpl::sendMsg(std::string&& msg, OrvaneMsgSendType type, bool finalState) {
    std::lock_guard<std::mutex> lock(callbackMutex);
    if (callback) callback->onSendMsgData(std::move(msg), type, finalState);
    return 0;
}

std::string COrvaneWbControllerImpl::toDrawJson(const OvShapeID& id, const OvShapeObjInfo& info, bool end) {
    const std::string* name = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto it = userNames.find(info.user);
        if (it != userNames.end()) name = &it->second;
    }
    if (name == nullptr) {
        ORVANE_LOG_THIS(LS_WARNING) << "toDrawJson not find name with user id:" << orvane::fromUserID(info.user);
    }
    // Entries of userNames are never erased, so the name stays valid while it is written.
    return messageWriter.toDrawJson(id, info, end, name);
}

int COrvaneWbControllerImpl::sendShapeObjInfo(OvShapeID id, const OvShapeObjInfo& info, bool finalState) {
    callObjUpdateObserver();
    ++objMsgSendCnt;
    sendMsg(toDrawJson(id, info, finalState), kSendType, finalState);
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

int COrvaneWbControllerImpl::sendAllShapeInfo(std::string pageId) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    auto send = [](void* self, const OvShapeID&, std::shared_ptr<IOvShapeObj> shape) {
        if (shape) static_cast<COrvaneWbControllerImpl*>(self)->sendShapeObj(shape);
    };
    auto page = canvases.find(pageId);
    if (page != canvases.end() && page->second) {
        page->second->enumShapeObj(true, send, this);
        return 0;
    }
    std::vector<std::string> fileIds;
    fileManager.enumDocFile(
        [](void* out, const std::string& id, std::shared_ptr<OrvaneWbFile>) {
            static_cast<std::vector<std::string>*>(out)->push_back(id);
        },
        &fileIds);
    for (const std::string& id : fileIds) sendFileResourceInfo(id);
    sendActiveResourceInfo();
    for (auto& [id, canvas] : canvases) {
        if (canvas) canvas->enumShapeObj(false, send, this);
    }
    if (visionState == 1) sendVisionResourceInfo(false);
    return 0;
}
