// Pictures and media inserted by the local participant. The controller loads the picture (a local
// file, else the resource cache, else a download) and reports it placed through onImageCompleted:
// inside drawShapeObjWithUrl when it was at hand, later on the work thread when it was
// downloaded. A medium is placed at once (onMediaCompleted inside the call). The completion sends
// the shape as final, records it for undo unless it is a page background, counts it and, with
// auto select on, selects it.
#include <cmath>

#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/FiniteInput.h"
#include "input/ShapeRecordParts.h"

#include "foundation/SystemUtils.h"
#include "shapes/IOvShapeObj.h"

namespace {
bool isMedium(OvWbDrawType type) { return type == kOvDrawVideo || type == kOvDrawAudio; }
}  // namespace

int COrvaneWbExternalControllerImpl::onImageDraw(OvOrderType order, std::string localPath, std::string url,
                                                 uint32_t number) {
    if (const int refused = editRefusal(order <= kOvOrderFront)) return refused;
    // Host and back host stay empty: the controller fills them from the shape once it is cached.
    OrvaneWbUrlInfo urls{std::move(localPath), std::move(url), "", ""};
    if (handOff([this, order, urls, number] { insertImage(order, urls, number); })) return 0;
    return insertImage(order, urls, number);
}

int COrvaneWbExternalControllerImpl::insertImage(OvOrderType order, const OrvaneWbUrlInfo& urls, uint32_t number) {
    flushActive();
    ShapePtr shape;
    const bool background = order == kOvOrderBg;
    if (background) {
        controller_->getBgShapeObj(shape, number, urls.url);
    } else {
        shape = controller_->createShapeObj(kOvDrawImage, {0, 0});
    }
    if (!shape) return -5;
    // Before the picture is drawn: the page takes an image whose order is 0 as its background.
    const std::string orderTime = orvane::getDateTimeString(true);
    editShape(shape, [&](IOvShapeObj& s) { s.setOrderInfo(order, orderTime); });
    if (controller_->drawShapeObjWithUrl(shape, urls, number) != 0 && !background) {
        // Never placed nor sent (the controller reported the failure): not left on the page.
        controller_->clearShapeObj(shape->getShapeId());
    }
    return 0;
}

int COrvaneWbExternalControllerImpl::onMediaDraw(std::string localPath, std::string url, OvWbDrawType type) {
    if (const int refused = editRefusal(isMedium(type))) return refused;
    OrvaneWbUrlInfo urls{std::move(localPath), std::move(url), "", ""};
    if (handOff([this, urls, type] { insertMedia(urls, type); })) return 0;
    return insertMedia(urls, type);
}

int COrvaneWbExternalControllerImpl::insertMedia(const OrvaneWbUrlInfo& urls, OvWbDrawType type) {
    flushActive();
    const ShapePtr shape = controller_->createShapeObj(type, {0, 0});
    if (!shape) return -5;
    controller_->drawShapeObjWithUrl(shape, urls, controller_->getCurrentPageNum());
    return 0;
}

int COrvaneWbExternalControllerImpl::onMediaUpdate(std::shared_ptr<IOvShapeObj> shape, OvMediaPlay play) {
    if (const int refused = editRefusal(std::isfinite(play.time))) return refused;
    if (handOff([this, shape, play] { onMediaUpdate(shape, play); })) return 0;
    if (!shape) return 0;
    editShape(shape, [&](IOvShapeObj& s) { s.setMediaPlay(play.playing, play.time, play.repeat); });
    const OvShapeObjInfo record = readRecord(shape, inputparts::kAllButRegion);
    controller_->sendShapeObjInfo(shape->getShapeId(), record, true);
    return 0;
}

void COrvaneWbExternalControllerImpl::onImageCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo& info) {
    if (!shape) return;
    const OvImageInfo image = info.imageInfo;
    editShape(shape, [&](IOvShapeObj& s) {
        s.setImageInfo(image);
        s.setVisible(true);
    });
    info = readRecord(shape, inputparts::kAllButRegion);
    completePlaced(shape, info, info.order == kOvOrderBg);
}

void COrvaneWbExternalControllerImpl::onMediaCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo& info) {
    if (!shape) return;
    info = readRecord(shape, inputparts::kAllButRegion);
    completePlaced(shape, info, false);
}

// Runs where the controller completes: on the work thread (inside drawShapeObjWithUrl or with a
// download's result), where the undo managers live. The edit lock is held only to append to the
// active list and never while the Callback runs: a host thread may hold its own lock while it
// asks the input controller for something under the edit lock.
void COrvaneWbExternalControllerImpl::completePlaced(const ShapePtr& shape, OvShapeObjInfo& info, bool background) {
    const OvShapeID id = shape->getShapeId();
    controller_->sendShapeObjInfo(id, info, true);
    if (!background) recordCreate(id, info);
    ++actionCount_;
    if (background || !autoSelect_) return;
    callback_.call([&](Callback& cb) {
        {
            std::lock_guard<std::recursive_mutex> lock(editMutex_);
            activeShapes_.push_back(shape);
        }
        cb.onShapeSelected({shape});
    });
}
