// Shape operations: creating, finding, clipping, drawing, copying and clearing shapes on the page
// canvases, and telling the peers about clears.
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"
#include "foundation/SystemUtils.h"
#include "messages/ObjectLimits.h"
#include "shapes/IOvShapeObj.h"

using orvane::UserID;

namespace {
// Used as the kinds filter wherever every kind is wanted: clearing one's own or everyone's shapes,
// and reading all shapes from a page to copy it.
constexpr uint32_t kAllKinds = 0xFF;
constexpr uint32_t kOthersKinds = 0x1FF;  // every kind, owned by anyone but the user

// The user passed wherever a call must cover every user's shapes: a clear of all, a document
// clear, and the reads of a page's shapes for copying.
UserID everyone() {
    return UserID{"admin", "admin"};
}
}  // namespace

// Creates a shape on the current page with a new identity owned by the local user; returns null
// when there is no current page, when the canvas makes nothing, or when a stamp's picture is not
// known to the stamp manager.
std::shared_ptr<IOvShapeObj> COrvaneWbControllerImpl::createShapeObj(OvWbDrawType type, OvPoint point) {
    std::shared_ptr<IOrvaneWbCanvas> canvas;
    OvShapeID id;
    OvImageInfo stampInfo;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        canvas = currentCanvas;
        // The canvas, identity and stamp details are taken under docMutex; the canvas calls then
        // run with the lock released.
        id = OvShapeID{userId, std::to_string(randomSeq())};
        stampInfo = curStampInfo;
    }
    if (!canvas) return nullptr;
    std::shared_ptr<IOvShapeObj> shape = canvas->createShapeObj(id, type, point);
    // A shape that is not a stamp is returned as the canvas made it, with no stamp lookup.
    if (!shape || type != kOvDrawStamp) return shape;
    const auto stamp = stampManager.getStamp(stampInfo.url);
    if (!stamp) {
        // The canvas already lists the new stamp shape, so it is removed again before null is
        // returned; no stamp without a picture stays on the page.
        canvas->clearShapeObj(id);
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::createShapeObj stamp invalid " << stampInfo.url;
        return nullptr;
    }
    // The shape is listed already: the render thread may draw it meanwhile.
    editShape(canvas, shape, [&](IOvShapeObj& s) {
        s.setImageInfo(stampInfo);
        s.setResizable(stamp->resizable);
    });
    return shape;
}

namespace {
// Copies the current canvas pointer under the lock, then runs fn on it with the lock released; the
// copy keeps the canvas alive for the call. With no current page it returns 0 and fn is not run.
template <typename Fn>
int onCurrent(std::recursive_mutex& mutex, const std::shared_ptr<IOrvaneWbCanvas>& current, Fn fn) {
    std::shared_ptr<IOrvaneWbCanvas> canvas;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        canvas = current;
    }
    return canvas ? fn(*canvas) : 0;
}
}  // namespace

int COrvaneWbControllerImpl::findShapeObj(OvPoint point, bool inRect, std::shared_ptr<IOvShapeObj>& out) {
    return onCurrent(docMutex, currentCanvas, [&](IOrvaneWbCanvas& c) { return c.findShapeObj(point, inRect, out); });
}

int COrvaneWbControllerImpl::findShapeObj(OvPoint from, OvPoint to, ShapeList& out) {
    return onCurrent(docMutex, currentCanvas, [&](IOrvaneWbCanvas& c) { return c.findShapeObj(from, to, out); });
}

int COrvaneWbControllerImpl::findShapeObj(OvRectRgn rgn, ShapeList& out) {
    return onCurrent(docMutex, currentCanvas, [&](IOrvaneWbCanvas& c) { return c.findShapeObj(rgn, out); });
}

int COrvaneWbControllerImpl::clipShapeObj(OvPoint point, ShapeList& out) {
    // The area eraser is as wide as the hot zone, in board units.
    const float width = hotZoneSize / renderCtx.scale.x;
    return onCurrent(docMutex, currentCanvas, [&](IOrvaneWbCanvas& c) { return c.clipShapeObj(point, width, out); });
}

int COrvaneWbControllerImpl::clipShapeObj(OvPoint current, OvPoint previous, ShapeList& out) {
    // For example, a hot zone of 20 at a render scale of 2 gives an eraser 10 board units wide.
    const float width = hotZoneSize / renderCtx.scale.x;
    return onCurrent(docMutex, currentCanvas,
                     [&](IOrvaneWbCanvas& c) { return c.clipShapeObj(current, previous, width, out); });
}

int COrvaneWbControllerImpl::findMediaShapeObj(ShapeList& out) {
    // The canvas's result is dropped; this always returns 0, and the list is left as the canvas
    // filled it.
    onCurrent(docMutex, currentCanvas, [&](IOrvaneWbCanvas& c) { return c.findMediaShapeObj(out); });
    return 0;
}

// pageNum counts from 1: page 1 is toPageID(0), while 0 or a number past the page count gives -4.
// A page without a canvas gives 0 and leaves out untouched. The last parameter is not used.
int COrvaneWbControllerImpl::getBgShapeObj(std::shared_ptr<IOvShapeObj>& out, const uint32_t& pageNum,
                                           const std::string&) {
    std::shared_ptr<IOrvaneWbCanvas> canvas;
    UserID user;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (!currentFile || pageNum == 0 || pageNum > currentFile->getPageCount()) return -4;
        auto it = canvases.find(currentFile->toPageID(pageNum - 1));
        if (it == canvases.end() || !it->second) return 0;
        canvas = it->second;
        user = userId;
    }
    out = canvas->getBgShapeObj();
    // With no background yet, one is created with the identity "bg-" plus the page id, owned by
    // the local user, so every call for that page names the same background.
    if (!out) out = canvas->createBgShapeObj(OvShapeID{user, "bg-" + canvas->getPageId()}, user, kOvDrawImage);
    return 0;
}

// Removing and reordering one shape work on the current page only and send nothing: the caller
// (the input controller, undo) sends what the others need.
int COrvaneWbControllerImpl::clearShapeObj(OvShapeID id) {
    std::shared_ptr<IOrvaneWbCanvas> canvas;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        canvas = currentCanvas;
    }
    // -5 when no page is current.
    return canvas ? canvas->clearShapeObj(id) : -5;
}

int COrvaneWbControllerImpl::reorderShapeObj(OvShapeID id, OvOrderType order) {
    std::shared_ptr<IOrvaneWbCanvas> canvas;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        canvas = currentCanvas;
    }
    return canvas ? canvas->reorderShapeObj(id, order) : -5;
}

// A record the peers would refuse is not drawn: -4 and an error line.
int COrvaneWbControllerImpl::drawShapeObj(OvShapeID id, const OvShapeObjInfo& info) {
    // The limits are checked before any lock is taken; the page comes from info.pageId, not from
    // the current page, and a page without a canvas gives -5.
    std::string why;
    if (!orvane::objectWithinLimits(info, why)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::drawShapeObj shape beyond message limits: " << why;
        return -4;
    }
    std::shared_ptr<IOrvaneWbCanvas> canvas;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto it = canvases.find(info.pageId);
        if (it == canvases.end() || !it->second) return -5;
        canvas = it->second;
    }
    return canvas->drawShapeObj(id, info.user, info);
}

// Appends the identities of the user's shapes of the kinds on every page and records per page how
// many that page added. For example, with 3 ids already listed and a page adding 2, counts holds 2
// for that page; a page adding none gets no entry. Its callers hold docMutex.
void COrvaneWbControllerImpl::collectShapeIds(const UserID& user, uint32_t kinds, std::vector<OvShapeID>& ids,
                                              std::map<std::string, uint64_t>& counts) {
    for (auto& [pageId, canvas] : canvases) {
        if (!canvas) continue;
        const size_t before = ids.size();
        canvas->getShapeObjList(user, kinds, ids);
        if (ids.size() > before) counts[pageId] = ids.size() - before;
    }
}

// Self clears the local user's shapes of every kind, Others passes the local user with
// kOthersKinds, All passes everyone(); any other request gives -4. The clear is sent and the
// observers told only after docMutex is released.
int COrvaneWbControllerImpl::clearAllShapeObj(bool curPage, OrvaneClearReqType req, bool local) {
    UserID user;
    uint32_t kinds = kAllKinds;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        switch (req) {
            case kOrvaneClearSelf: user = userId; break;
            case kOrvaneClearOthers: user = userId; kinds = kOthersKinds; break;
            case kOrvaneClearAll: user = everyone(); break;
            default: return -4;
        }
    }
    ShapeList shapes;
    ClearToSend clear;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // Returns false only for a current-page clear with no current page; then nothing is sent
        // and 0 is returned.
        if (!clearShapesLocked(curPage, req, local, user, kinds, shapes, clear)) return 0;
    }
    // The peers and the input controller hear of the clear once docMutex is released: what they do
    // with the news may call back into the controller.
    sendClear(clear);
    if (local) {
        withCmdObserver([&](cmdObserver& o) {
            o.onClearObjects(shapes);
            // The flag is false only for a clear of others' shapes.
            o.onClearCompleted(shapes, req != kOrvaneClearOthers);
        });
    }
    return 0;
}

// Nothing goes out unless the clear was marked to send.
void COrvaneWbControllerImpl::sendClear(const ClearToSend& clear) {
    if (clear.send) sendClearObjInfo(kOrvaneClearByIds, clear.req, clear.user, clear.counts, clear.ids);
}

// Runs under docMutex held by the caller. A local clear lists the selected shapes, names their
// identities and removes them here; a clear that is not local only names the identities, for the
// peers, and removes nothing here.
bool COrvaneWbControllerImpl::clearShapesLocked(bool curPage, OrvaneClearReqType req, bool local, const UserID& user,
                                                uint32_t kinds, ShapeList& shapes, ClearToSend& clear) {
    clear.req = req;
    clear.user = user;
    std::vector<OvShapeID>& ids = clear.ids;
    std::map<std::string, uint64_t>& counts = clear.counts;
    if (curPage) {
        if (!currentCanvas) return false;
        const std::string pageId = currentCanvas->getPageId();
        // Here shapes receives the shape objects for the observers, and the identities are taken
        // from them before the canvas removes the shapes.
        if (local) {
            currentCanvas->getShapeObjList(user, kinds, shapes);
            for (auto& shape : shapes) ids.push_back(shape->getShapeId());
            if (!ids.empty()) counts[pageId] = ids.size();
            currentCanvas->clearUserShapeObj(user, kinds);
        } else {
            currentCanvas->getShapeObjList(user, kinds, ids);
            if (!ids.empty()) counts[pageId] = ids.size();
        }
        clear.send = true;
        return true;
    }
    if (local) {
        for (auto& [pageId, canvas] : canvases) {
            if (!canvas) continue;
            const size_t before = shapes.size();
            canvas->getShapeObjList(user, kinds, shapes);
            if (shapes.size() > before) counts[pageId] = shapes.size() - before;
        }
        for (auto& shape : shapes) ids.push_back(shape->getShapeId());
        for (auto& [pageId, canvas] : canvases) {
            if (canvas) canvas->clearUserShapeObj(user, kinds);
        }
        clear.send = true;
        return true;
    }
    // A whole-board clear travels as a clear by ids naming every shape it selects on every page:
    // peers drop a clear request without ids.
    collectShapeIds(user, kinds, ids, counts);
    // A whole-board clear that is not local and selects nothing sends nothing.
    clear.send = !ids.empty();
    return true;
}

// Shapes owned by the local user are removed here as well as at the peers; for any other user only
// the clear is sent, naming the identities found.
int COrvaneWbControllerImpl::clearUserShapeObj(UserID user, bool curPage, OrvaneShapeObjType kinds) {
    ClearToSend clear;
    clear.req = kOrvaneClearUnknown;
    clear.user = user;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (curPage) {
            if (!currentCanvas) return 0;
            currentCanvas->getShapeObjList(user, kinds, clear.ids);
            // A current page holding none of the user's shapes of these kinds returns 0 without
            // sending.
            if (clear.ids.empty()) return 0;
            clear.counts[currentCanvas->getPageId()] = clear.ids.size();
            if (user == userId) currentCanvas->clearUserShapeObj(user, kinds);
        } else {
            // Every page, whatever the kinds: the identities are named so that peers apply the clear.
            collectShapeIds(user, kinds, clear.ids, clear.counts);
            if (user == userId) {
                for (auto& [pageId, canvas] : canvases) {
                    if (canvas) canvas->clearUserShapeObj(user, kinds);
                }
            }
        }
        clear.send = !clear.ids.empty();
    }
    sendClear(clear);
    return 0;
}

// Every user's shapes of the kinds on the named document's pages, listed or set aside, go here and
// at the peers.
int COrvaneWbControllerImpl::clearFileShapeObj(std::string fileId, OrvaneShapeObjType kinds) {
    // An unknown document returns 0 and sends nothing. Its pages still on the board and its pages
    // in removedPages are cleared alike, and each page is counted by the number of identities it
    // added.
    ClearToSend clear;
    clear.req = kOrvaneClearUnknown;
    clear.user = everyone();
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        const std::shared_ptr<OrvaneWbFile> file = fileManager.getDocFileInfo(fileId);
        if (!file) return 0;
        std::vector<std::shared_ptr<IOrvaneWbCanvas>> pages;
        for (const std::string& pageId : file->getPageIds()) {
            auto it = canvases.find(pageId);
            if (it != canvases.end() && it->second) pages.push_back(it->second);
        }
        for (auto& [pageId, canvas] : removedPages) {
            if (canvas && canvas->getFileId() == fileId) pages.push_back(canvas);
        }
        for (const auto& canvas : pages) {
            const size_t before = clear.ids.size();
            canvas->getShapeObjList(everyone(), kinds, clear.ids);
            if (clear.ids.size() > before) clear.counts[canvas->getPageId()] = clear.ids.size() - before;
            // The identities are listed before the canvas removes the shapes, so the clear sent
            // names what was removed here.
            canvas->clearUserShapeObj(everyone(), kinds);
        }
        clear.send = !clear.ids.empty();
    }
    sendClear(clear);
    return 0;
}

// Pages count from 1. Returns -5 for an unknown document or a page without a canvas and -4 for a
// page out of range; the source is resolved first, so its errors come before the destination's.
int COrvaneWbControllerImpl::copyPageShapeObjs(std::string srcFileId, uint32_t srcPage, std::string dstFileId,
                                               uint32_t dstPage, bool clear) {
    std::shared_ptr<IOrvaneWbCanvas> src;
    std::shared_ptr<IOrvaneWbCanvas> dst;
    UserID user;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // Resolves one document and page number to its canvas, logging with the texts given and
        // returning 0 or the error code.
        auto pageCanvas = [&](const std::string& fileId, uint32_t page, const char* fileText, const char* pageText,
                              std::shared_ptr<IOrvaneWbCanvas>& out) {
            auto file = fileManager.getDocFileInfo(fileId);
            if (!file) {
                ORVANE_LOG_THIS(LS_ERROR) << fileText << fileId;
                return -5;
            }
            if (page == 0 || page > file->getPageCount()) {
                ORVANE_LOG_THIS(LS_ERROR) << pageText << page;
                return -4;
            }
            const std::string pageId = file->toPageID(page - 1);
            auto it = canvases.find(pageId);
            if (it == canvases.end() || !it->second) {
                ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::copyPageShapeObjs not find canvas " << pageId;
                return -5;
            }
            out = it->second;
            return 0;
        };
        int rc = pageCanvas(srcFileId, srcPage, "COrvaneWbControllerImpl::copyPageShapeObjs not find src file ",
                            "COrvaneWbControllerImpl::copyPageShapeObjs invalid srcPageNum ", src);
        if (rc != 0) return rc;
        rc = pageCanvas(dstFileId, dstPage, "COrvaneWbControllerImpl::copyPageShapeObjs not find file ",
                        "COrvaneWbControllerImpl::copyPageShapeObjs invalid dstPageNum ", dst);
        if (rc != 0) return rc;
        user = userId;
    }
    ShapeList shapes;
    // Every shape on the source page is copied, whoever owns it.
    src->getShapeObjList(everyone(), kAllKinds, shapes);
    const std::string dstPageId = dst->getPageId();
    ORVANE_LOG_THIS(LS_INFO) << "copyPageShapeObjs from " << src->getPageId() << ", total shapes " << shapes.size()
                             << ", to " << dstPageId << ", clear " << clear;
    // The peers get a clear by ids naming every shape on the destination page, sent before the
    // copies so that they arrive after it.
    if (clear) {
        std::vector<OvShapeID> ids;
        dst->getShapeObjList(everyone(), kAllKinds, ids);
        sendClearObjInfo(kOrvaneClearByIds, kOrvaneClearUnknown, user, {{dstPageId, ids.size()}}, ids);
    }
    for (auto& shape : shapes) {
        // Each copy gets a new identity under the local user, so it never collides with the source
        // shape it came from.
        const OvShapeID id{user, std::to_string(randomSeq())};
        OvShapeObjInfo info;
        info.flags = 0xFFFF;
        shape->getShapeInfo(info);
        // The copy is the local user's, here as at the peers that receive it.
        info.user = user;
        info.pageId = dstPageId;
        // The copy takes its own order time instead of the source's.
        info.orderTime = orvane::getDateTimeString(true);
        dst->drawShapeObj(id, info.user, info);
        // Goes through sendShapeObjInfo, which withholds a shape beyond the message limits and
        // gives a background the page's newer background time.
        sendShapeObjInfo(id, info, true);
    }
    return 0;
}
