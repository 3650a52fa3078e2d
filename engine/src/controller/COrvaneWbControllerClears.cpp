// Received clears: clear messages of a message list and clear pushes. A clear removes shapes by
// user class or by id (wherever they are), remote cursors, laser pointers, the shared view or
// documents, and reports what was cleared to the input controller.
//
// Canvases are changed under docMutex; the observer, the callback and document switches run after
// it is released, since they may call back into the controller.
#include <algorithm>

#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"
#include "foundation/MessageVocabulary.h"
#include "messages/ResourceMessageReader.h"
#include "shapes/IOvShapeObj.h"

namespace {

const orvane::UserID kEveryUser{"admin", "admin"};
constexpr uint32_t kAllKinds = 0xFF;
constexpr uint32_t kAllKindsOfOthers = 0x1FF;

// The owner selection of a clear class: all, others (of the operator) or self (the operator).
bool selectionOf(OrvaneClearReqType type, const orvane::UserID& op, orvane::UserID& user, uint32_t& mask) {
    switch (type) {
        case kOrvaneClearAll: user = kEveryUser; mask = kAllKinds; return true;
        case kOrvaneClearOthers: user = op; mask = kAllKindsOfOthers; return true;
        case kOrvaneClearSelf: user = op; mask = kAllKinds; return true;
        default: user = {}; mask = kAllKinds; return false;
    }
}

}  // namespace

int COrvaneWbControllerImpl::parseClearMsg(const nlohmann::json& message) {
    orvane::OvClearMessage clear;
    std::string why;
    if (!orvane::readClearMessage(message, clear, why)) {
        // The reason names the key; the received text itself is never logged.
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::parseClearMsg unreadable clear message: " << why;
        return -1;
    }
    IOrvaneWbController* self = this;
    return self->onRecvClearMsg(orvane::toClearReqType(clear.clearType), orvane::toClearReqType(clear.clearSubType),
                                clear.messageType, clear.op, clear.ids);
}

int COrvaneWbControllerImpl::onRecvClearMsg(OrvaneClearReqType type, OrvaneClearReqType subType,
                                            const std::string& messageType, const orvane::UserID& op,
                                            const std::vector<std::string>& ids) {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::onRecvClearMsg clearType = " << static_cast<uint32_t>(type)
                             << ", subType = " << static_cast<uint32_t>(subType)
                             << ", operator = " << orvane::userLogRef(op);
    if (static_cast<int32_t>(type) < 0) return -4;
    if (type > kOrvaneClearUnknown) {
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::onRecvClearMsg unknown clearType "
                                 << static_cast<uint32_t>(type);
        return -1;
    }
    std::string why;
    if (type == kOrvaneClearUnknown && messageType != "object") {
        for (const std::string& entry : ids) {
            OvShapeID id;
            if (!orvane::readClearedId(entry, id, why)) {
                ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onRecvClearMsg entry skipped: " << why;
                continue;
            }
            if (id.id == "vision") {
                ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbController::onRecvMsg vision share stop";
                onVisionShareCleared();
            } else if (orvane::endsWith(id.id, "-laserPointer")) {
                // Removed here rather than through clearLaserShapeObj: a peer naming the default user
                // must not make this participant send a clear of its own laser pointer.
                std::lock_guard<std::recursive_mutex> lock(overlayMutex);
                laserOrder.forget(id.user);
                if (laserShapes.erase(OvShapeID{id.user, "laser"}) != 0) {
                    ORVANE_LOG_THIS(LS_INFO) << "clearLaserShapeObj success " << orvane::userLogRef(id.user);
                }
            } else if (orvane::endsWith(id.id, "-cursor")) {
                removeRemoteCursor(id.user);
            } else if (getDocFile(id.id)) {
                // The same removal as a local one: "doc0" stays, and the current document is
                // switched away from before it goes.
                if (removeDocument(id.id) == 0) {
                    withCallback([&id](Callback& c) { c.onWhiteboardFileRemove(0, id.id); });
                } else {
                    ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbController::onRecvClearMsg clear doc file failed " << id.id;
                }
            } else {
                // Removed here already, or never here: it may still be remembered as the active one.
                // One that never arrived is remembered as removed all the same, so a switch to it
                // or its document message still on its way (sent before its sender took the
                // removal) ends as it does for everyone who had it.
                noteDocumentNeverHereRemoved(id.id);
                forgetActiveDocument(id.id);
            }
        }
    } else if (type == kOrvaneClearUnknown) {
        orvane::UserID user;
        uint32_t mask = kAllKinds;
        const bool byClass = selectionOf(subType, op, user, mask);
        std::vector<OvShapeID> idList;
        ShapeList shapes;
        std::vector<std::string> pageIds;
        for (const std::string& entry : ids) {
            OvShapeID id;
            if (!orvane::readClearedId(entry, id, why)) {
                ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onRecvClearMsg entry skipped: " << why;
                continue;
            }
            idList.push_back(std::move(id));
        }
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            for (const OvShapeID& id : idList) {
                // Only the listed shapes go, on whichever page holds them.
                bool found = false;
                for (auto& [pageId, canvas] : canvases) {
                    if (!canvas) continue;
                    std::shared_ptr<IOvShapeObj> shape = canvas->getShapeObj(id);
                    if (!shape) continue;
                    found = true;
                    orderLedger.noteClearedOwnEdit(id);
                    if (byClass) {
                        shapes.push_back(shape);
                        if (std::find(pageIds.begin(), pageIds.end(), pageId) == pageIds.end()) pageIds.push_back(pageId);
                    }
                    canvas->clearShapeObj(id);
                }
                for (auto& [pageId, canvas] : removedPages) {
                    if (!canvas || !canvas->getShapeObj(id)) continue;
                    orderLedger.noteClearedOwnEdit(id);
                    canvas->clearShapeObj(id);
                }
                if (!found) {
                    // A page background is known by its id string only, on a page listed or set aside
                    // (where it must be gone when the page comes back). One this participant set is
                    // noted like any own edit: the clear may have been ordered before it.
                    for (auto* pages : {&canvases, &removedPages}) {
                        for (auto& [pageId, canvas] : *pages) {
                            const std::shared_ptr<IOvShapeObj> bg = canvas ? canvas->getBgShapeObj() : nullptr;
                            if (bg && bg->getShapeId().id == id.id) {
                                orderLedger.noteClearedOwnEdit(OvShapeID{bg->getUserId(), id.id});
                                canvas->clearShapeObj(id);
                            }
                        }
                    }
                }
            }
        }
        // A listed shape still waiting for its picture goes too: those that had it drawn lost it. A
        // background is known by its id string only, as on the canvas.
        pictureDownloads->clearReceived([&idList](const OvShapeID& waiting) {
            const bool background = waiting.id.rfind("bg-", 0) == 0;
            return std::any_of(idList.begin(), idList.end(), [&](const OvShapeID& id) {
                return id == waiting || (background && id.id == waiting.id);
            });
        });
        if (byClass) onHandleClearObject(op, subType, shapes, pageIds);
    } else {
        orvane::UserID user;
        uint32_t mask = kAllKinds;
        selectionOf(type, op, user, mask);
        ShapeList shapes;
        std::vector<std::string> pageIds;
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            for (auto& [pageId, canvas] : canvases) {
                if (!canvas) continue;
                const size_t before = shapes.size();
                canvas->getShapeObjList(user, mask, shapes);
                if (shapes.size() > before) pageIds.push_back(pageId);
            }
            for (const auto& shape : shapes) orderLedger.noteClearedOwnEdit(shape->getShapeId());
            for (auto& [pageId, canvas] : canvases) {
                if (canvas) canvas->clearUserShapeObj(user, mask);
            }
            for (auto& [pageId, canvas] : removedPages) {
                if (!canvas) continue;
                std::vector<OvShapeID> setAside;
                canvas->getShapeObjList(user, mask, setAside);
                for (const OvShapeID& id : setAside) orderLedger.noteClearedOwnEdit(id);
                canvas->clearUserShapeObj(user, mask);
            }
        }
        // Shapes of the cleared owners still waiting for their pictures go too.
        pictureDownloads->clearReceived([&](const OvShapeID& waiting) {
            if (user == kEveryUser) return true;
            return mask == kAllKindsOfOthers ? !(waiting.user == user) : waiting.user == user;
        });
        onHandleClearObject(op, type, shapes, pageIds);
    }
    callObjUpdateObserver();
    withCallback([](Callback& c) { c.onWhiteboardContentUpdate(); });
    return 0;
}

void COrvaneWbControllerImpl::onHandleClearObject(orvane::UserID op, OrvaneClearReqType type, const ShapeList& shapes,
                                                  const std::vector<std::string>& pageIds) {
    orvane::UserID self;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        self = userId;
    }
    withCmdObserver([&](cmdObserver& o) {
        if (op == self) {
            o.onClearObjects(shapes);
            o.onClearCompleted(shapes, type != kOrvaneClearOthers);
        } else {
            o.onClearPageList(pageIds);
            o.onClearCompleted(shapes, type != kOrvaneClearSelf);
        }
    });
}
