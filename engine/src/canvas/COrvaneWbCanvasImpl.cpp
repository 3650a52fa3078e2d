// Construction, properties, the shape store and shape creation and update of a page canvas.
#include "canvas/COrvaneWbCanvasImpl.h"

#include <utility>

#include "canvas/CanvasLog.h"
#include "canvas/ShapeOrder.h"
#include "factory/IOvShapeFactory.h"
#include "foundation/SystemUtils.h"
#include "pictures/OvStampManager.h"
#include "canvas/ShapeType.h"
#include "shapes/IOvShapeObj.h"

namespace {

// Video and audio shapes also go into the media list.
bool isMedia(OvWbDrawType type) { return type == kOvDrawVideo || type == kOvDrawAudio; }

void eraseById(ShapeObjList& list, const OvShapeID& id) {
  // Removes only the first entry with this id.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->id == id) {
      list.erase(it);
      return;
    }
  }
}

}  // namespace

COrvaneWbCanvasImpl::COrvaneWbCanvasImpl(std::string pageId, std::string fileId, IOvShapeFactory* factory,
                                         OvStampManager* stamps)
    : pageId_(std::move(pageId)), fileId_(std::move(fileId)), factory_(factory), stampManager_(stamps) {
  // The view size in use until another is set.
  renderContext_.viewSize = {1280, 720};
}

COrvaneWbCanvasImpl::~COrvaneWbCanvasImpl() {
  // The store is emptied under lock_, so a pass that holds the lock on another thread finishes
  // first.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  shapeMap_.clear();
  zOrderList_.clear();
  eraserList_.clear();
  mediaList_.clear();
  bgShape_.reset();
  CANVAS_LOG(LS_INFO) << "~COrvaneWbCanvasImpl";
}

int COrvaneWbCanvasImpl::initialize(OrvaneWbMode mode, const OrvaneWbCanvasProp& prop, CanvasCb* cb) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Canvas state is set under lock_, and the callback under cbLock_ in a separate scope, so this
    // method never holds both.
    mode_ = mode;
    renderContext_.sink = prop.sink;
    renderContext_.fontFactory = prop.fontFactory;
    renderContext_.cacheMgr = prop.cache;
    renderContext_.hitDistance = prop.hotDist;
    user_ = prop.user;
    role_ = prop.role;
    bgColor_ = prop.bgColor;
    showAll_ = prop.showAll;
    localDrawMode_ = prop.localDrawMode;
    drawFmtVer_ = prop.fmtVersion;
    // The regions and the scissor are reset, so the next pass starts from empty regions with no
    // scissor pending.
    maxRgn_ = {};
    snapshotRgn_ = {};
    drawRgn_ = {};
    scissorRect_ = {};
    scissorPending_ = false;
    glDraw_.setBgColor(bgColor_);
  }
  {
    std::lock_guard<std::mutex> guard(cbLock_);
    canvasCb_ = cb;
    lastDrawRgn_ = {};
  }
  CANVAS_LOG(LS_INFO) << "initialize pid = " << pageId_ << ", edgeAA:" << renderContext_.antiAlias;
  return 0;
}

std::string COrvaneWbCanvasImpl::getPageId() { return pageId_; }
std::string COrvaneWbCanvasImpl::getFileId() { return fileId_; }

void COrvaneWbCanvasImpl::setUserInfo(orvane::UserID user) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  user_ = std::move(user);
}

void COrvaneWbCanvasImpl::setUserRole(OrvaneRoleType role) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  role_ = role;
}

void COrvaneWbCanvasImpl::setCanvasProp(const OrvaneWbCanvasProp& prop) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Unlike initialize, this leaves mode_, localDrawMode_ and drawFmtVer_ as they are. It stores
  // bgColor_ without handing it to glDraw_, and it also sets showDraws_.
  renderContext_.fontFactory = prop.fontFactory;
  renderContext_.cacheMgr = prop.cache;
  renderContext_.sink = prop.sink;
  renderContext_.hitDistance = prop.hotDist;
  user_ = prop.user;
  role_ = prop.role;
  bgColor_ = prop.bgColor;
  showDraws_ = prop.showDraws;
  showAll_ = prop.showAll;
}

void COrvaneWbCanvasImpl::enableShowDraws(bool on) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  showDraws_ = on;
}

void COrvaneWbCanvasImpl::enableShowAll(bool on) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    showAll_ = on;
  }
  CANVAS_LOG(LS_INFO) << "enableShowAll enable=" << (on ? 1 : 0);
}

void COrvaneWbCanvasImpl::setDrawFmtVer(OvPointsFmtVersion version) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  drawFmtVer_ = version;
}

void COrvaneWbCanvasImpl::setHotDist(float distance) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  renderContext_.hitDistance = distance;
}

void COrvaneWbCanvasImpl::sortZOrder() {
  const uint64_t epoch = shapeOrderEpoch();  // read first: a change during the pass makes it stale
  // sortShapeList's result is inverted: the list counts as in order only when it returns false.
  // zOrderEdits_ grows on every sort, whether or not an entry moved.
  zOrderInOrder_ = !sortShapeList(zOrderList_, orderScratch_);
  zOrderEpoch_ = epoch;
  ++zOrderEdits_;
}

COrvaneWbCanvasImpl::OrderWatch COrvaneWbCanvasImpl::watchOrder(const std::shared_ptr<IOvShapeObj>& shape) const {
  OrderWatch watch;
  watch.epoch = shapeOrderEpoch();
  // counted stays false when there is no shape or the shape keeps no order revision. Such a watch
  // never allows the short path.
  watch.counted = shape && shape->getOrderRevision(watch.revision);
  return watch;
}

bool COrvaneWbCanvasImpl::onlyWatchedOrderChanged(const OrderWatch& watch, const std::shared_ptr<IOvShapeObj>& shape,
                                                  uint64_t& epochNow) const {
  // The short path needs the list to have been in order at the watched epoch, that is, watch.epoch
  // equal to zOrderEpoch_.
  if (!watch.counted || !zOrderInOrder_ || watch.epoch != zOrderEpoch_) return false;
  uint64_t revision = 0;
  if (!shape->getOrderRevision(revision)) return false;
  epochNow = shapeOrderEpoch();
  // Every epoch step must be matched by a step of this shape's revision. E.g. a watch taken at
  // epoch 40, revision 7: after the shape's own change, epoch 41 and revision 8 give 1 == 1. If
  // another shape changed too, epoch 42 against revision 8 fails, and the caller runs a full sort.
  return epochNow - watch.epoch == revision - watch.revision;
}
void COrvaneWbCanvasImpl::sortMedia() { sortShapeList(mediaList_, orderScratch_); }

void COrvaneWbCanvasImpl::removeShape(const OvShapeID& id) {
  auto found = shapeMap_.find(id);
  // An unknown id changes nothing.
  if (found == shapeMap_.end()) return;
  for (auto it = zOrderList_.begin(); it != zOrderList_.end(); ++it) {
    if (it->id != id) continue;
    // The removed shape's drawing resources are freed by releasePending at the next pass or
    // clearDraw.
    if (it->shape) pendingClearList_.push_back(it->shape);
    zOrderList_.erase(it);
    ++zOrderEdits_;
    break;
  }
  // The type comes from the stored shape, so it is read before the map entry is erased.
  const OvWbDrawType type = typeOf(found->second);
  if (type == kOvDrawEraser) {
    eraseById(eraserList_, id);
  } else if (isMedia(type)) {
    for (auto it = mediaList_.begin(); it != mediaList_.end(); ++it) {
      if (it->id != id) continue;
      // A media shape is hidden before it leaves the media list.
      if (it->shape) it->shape->setVisible(false);
      mediaList_.erase(it);
      break;
    }
  }
  shapeMap_.erase(found);
}

void COrvaneWbCanvasImpl::insertShape(const OvShapeID& id, const orvane::UserID& owner, const orvane::UserID& listUser,
                                      const std::shared_ptr<IOvShapeObj>& shape, OvWbDrawType type,
                                      const OrderWatch& watch) {
  // A second shape under an id already stored replaces the first everywhere, so nothing is left
  // drawn that can no longer be found, selected, erased or cleared by its id.
  removeShape(id);
  shapeMap_[id] = shape;
  touchShape(shape);
  if (type == kOvDrawEraser) {
    // The eraser and media lists record listUser, while the drawing-order entry records owner.
    // drawShapeObj passes the local user as listUser and the shape's owner as owner.
    eraserList_.push_back({id, listUser, shape});
  } else if (isMedia(type)) {
    mediaList_.push_back({id, listUser, shape});
    // The whole media list is sorted on every media insert.
    sortMedia();
  }
  zOrderList_.push_back({id, owner, shape});
  ++zOrderEdits_;
  // Taking entries out kept the list in order; when nothing else changed, only the new last entry
  // can be out of place.
  uint64_t epochNow = 0;
  // When only this shape's order changed and the appended entry already sits in order, the epoch
  // is taken over, so the list still counts as in order. Otherwise a full sort runs.
  if (onlyWatchedOrderChanged(watch, shape, epochNow) && lastEntryInOrder(zOrderList_)) {
    zOrderEpoch_ = epochNow;
    return;
  }
  sortZOrder();
}

std::shared_ptr<IOvShapeObj> COrvaneWbCanvasImpl::createShapeObj(OvShapeID id, OvWbDrawType type, OvPoint start) {
  orvane::UserID owner;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Only the user is read under lock_; the factory call and the timestamp run without it.
    owner = user_;
  }
  std::shared_ptr<IOvShapeObj> shape(factory_ != nullptr ? factory_->createShapeObj(id, pageId_, owner, type) : nullptr);
  if (!shape) {
    CANVAS_LOG(LS_ERROR) << "createShapeObj create shape failed. type = " << static_cast<uint32_t>(type);
    return nullptr;
  }
  const std::string orderTime = orvane::getDateTimeString(true);
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const OrderWatch watch = watchOrder(shape);
  shape->setContext(&renderContext_);
  shape->setVersion(drawFmtVer_);
  shape->setStartPoint(start);
  shape->setOrderInfo(kOvOrderNormal, orderTime);
  // The local user is both owner and list user. ownShapeCount_ is raised even when this id
  // replaces an earlier shape.
  insertShape(id, user_, user_, shape, type, watch);
  ++ownShapeCount_;
  return shape;
}

std::shared_ptr<IOvShapeObj> COrvaneWbCanvasImpl::createBgShapeObj(OvShapeID id, orvane::UserID owner,
                                                                   OvWbDrawType type) {
  std::shared_ptr<IOvShapeObj> shape(factory_ != nullptr ? factory_->createShapeObj(id, pageId_, owner, type) : nullptr);
  if (!shape) {
    CANVAS_LOG(LS_ERROR) << "createBgShapeObj create shape failed.";
    return nullptr;
  }
  const std::string orderTime = orvane::getDateTimeString(true);
  std::lock_guard<std::recursive_mutex> guard(lock_);
  shape->setContext(&renderContext_);
  shape->setStartPoint({0, 0});
  shape->setOrderInfo(kOvOrderBg, orderTime);
  // The earlier background is dropped before the new one is stored. The page layer is invalidated
  // because it holds the background. The background stays outside the map and the lists.
  dropBackground();
  bgShape_ = shape;
  pageLayer_.invalidate();
  // bgUser_ takes the local user; the owner argument only reaches the factory.
  bgUser_ = user_;
  CANVAS_LOG(LS_INFO) << "createBgShapeObj seq = " << id.id;
  return shape;
}

std::shared_ptr<IOvShapeObj> COrvaneWbCanvasImpl::getShapeObj(OvShapeID id) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto found = shapeMap_.find(id);
  return found == shapeMap_.end() ? nullptr : found->second;
}

// The lookup uses the common map, so any shape with this id is returned, media or not.
std::shared_ptr<IOvShapeObj> COrvaneWbCanvasImpl::getMediaShapeObj(OvShapeID id) { return getShapeObj(id); }

void COrvaneWbCanvasImpl::editShapeObj(const std::shared_ptr<IOvShapeObj>& shape,
                                       const std::function<void(IOvShapeObj&)>& edit) {
  if (!shape || !edit) return;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The shape is marked as edited before the edit. The edit runs with lock_ held, so it may call
  // back into the canvas on this thread, because the lock is recursive.
  touchShape(shape);
  edit(*shape);
}

std::shared_ptr<IOvShapeObj> COrvaneWbCanvasImpl::getBgShapeObj() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return bgShape_;
}

int COrvaneWbCanvasImpl::updateBgUid() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Returns 0 with or without a background.
  if (bgShape_) {
    bgUser_ = user_;
    bgShape_->setUserId(user_);
  }
  return 0;
}

int COrvaneWbCanvasImpl::findMediaShapeObj(std::vector<std::shared_ptr<IOvShapeObj>>& out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (const ShapeObjElement& e : mediaList_) {
    if (e.shape && e.shape->getVisible()) out.push_back(e.shape);
  }
  // A video background is added after the media list, without a visibility check.
  if (bgShape_ && typeOf(bgShape_) == kOvDrawVideo) out.push_back(bgShape_);
  return 0;
}

void COrvaneWbCanvasImpl::drawObj(const std::shared_ptr<IOvShapeObj>& shape, const OvShapeObjInfo& info) {
  if (info.type == kOvDrawStamp && stampManager_ != nullptr) {
    // Only stamps take their resizable flag from the stamp manager. An unknown stamp is logged,
    // and the rest of the info is still applied.
    if (const auto stamp = stampManager_->getStamp(info.imageInfo.url)) {
      shape->setResizable(stamp->resizable);
    } else {
      CANVAS_LOG(LS_WARNING) << "drawObj invalid stamp " << info.imageInfo.url;
    }
  }
  if (info.flags & kOvInfoImage) shape->setImageInfo(info.imageInfo);
  // setShapeInfo runs last, after the image info and the resizable flag.
  shape->setShapeInfo(info);
}

int COrvaneWbCanvasImpl::drawShapeObj(OvShapeID id, orvane::UserID owner, const OvShapeObjInfo& info) {
  // Image and video with background order bypass the map. An existing background object is reused
  // with the new info even if its type differs, and one is created only when none exists.
  // createBgShapeObj takes the recursive lock again inside this one.
  if ((info.type == kOvDrawImage || info.type == kOvDrawVideo) && info.order == kOvOrderBg) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!bgShape_) createBgShapeObj(id, owner, info.type);
    // bgUser_ is set to the owner here, overriding the local user that createBgShapeObj stores.
    bgUser_ = owner;
    if (!bgShape_) return kOrvaneCanvasNotFound;
    touchShape(bgShape_);
    bgShape_->setShapeInfo(info);
    bgShape_->setUserId(owner);
    if (info.type == kOvDrawVideo) {
      // A video background is stretched to the current view size.
      bgShape_->setShapeRect({0, 0, renderContext_.viewSize.width, renderContext_.viewSize.height});
    }
    return 0;
  }

  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto found = shapeMap_.find(id);
    if (found != shapeMap_.end()) {
      // A stored null shape is reported as not found rather than replaced.
      if (!found->second) {
        CANVAS_LOG(LS_ERROR) << "drawShapeObj get shape failed. shapeId = " << orvane::userLogRef(id.user) << " "
                             << id.id;
        return kOrvaneCanvasNotFound;
      }
      const std::shared_ptr<IOvShapeObj>& shape = found->second;
      const OrderWatch watch = watchOrder(shape);
      touchShape(shape);
      ShapeOrderKey before;
      shape->getOrderInfo(before.order, before.time);
      shape->setShapeInfo(info);
      // The usual update (the next state of a stroke) leaves the order as it was: no pass needed.
      uint64_t epochNow = 0;
      ShapeOrderKey after;
      shape->getOrderInfo(after.order, after.time);
      // E.g. a stroke update whose order and time read the same as before: if the watch check
      // passes, only the epoch is taken over and no sort runs.
      if (onlyWatchedOrderChanged(watch, shape, epochNow) && after.order == before.order && after.time == before.time) {
        zOrderEpoch_ = epochNow;
        return 0;
      }
      sortZOrder();
      return 0;
    }
  }

  // The shape is made without lock_. If another thread stores this id meanwhile, insertShape
  // replaces that entry.
  std::shared_ptr<IOvShapeObj> shape(factory_ != nullptr ? factory_->createShapeObj(id, pageId_, owner, info.type)
                                                          : nullptr);
  if (!shape) {
    CANVAS_LOG(LS_ERROR) << "drawShapeObj create shape failed. shapeId = " << orvane::userLogRef(id.user) << " "
                         << id.id;
    return kOrvaneCanvasNoShapeMade;
  }
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const OrderWatch watch = watchOrder(shape);
  shape->setContext(&renderContext_);
  // Shapes received under the local user's id count as the user's own.
  if (owner == user_) {
    ++ownShapeCount_;
  }
  if (owner == user_ && info.type == kOvDrawText) {
    // The local user's own text comes back as it was typed: only its content and placement are
    // taken, the local text state (style, region) stays.
    shape->setPointData(info.points);
    shape->setOrderInfo(info.order, info.orderTime);
    shape->setTextFormat(info.textInfo.format);
    shape->setTextData(info.textInfo.text.data(), info.textInfo.text.size());
    shape->setVisible(info.visible);
  } else {
    // Everything else, including other users' text, takes the full info through drawObj.
    drawObj(shape, info);
  }
  insertShape(id, owner, user_, shape, info.type, watch);
  return 0;
}

int COrvaneWbCanvasImpl::reorderShapeObj(OvShapeID id, OvOrderType order) {
  // The order time is taken before the lock. A reorder always runs the full sort.
  const std::string orderTime = orvane::getDateTimeString(true);
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto found = shapeMap_.find(id);
  if (found == shapeMap_.end() || !found->second) {
    CANVAS_LOG(LS_ERROR) << "reorderShapeObj get shape failed. shapeId = " << orvane::userLogRef(id.user) << " "
                         << id.id;
    return kOrvaneCanvasNotFound;
  }
  found->second->setOrderInfo(order, orderTime);
  sortZOrder();
  return 0;
}

void COrvaneWbCanvasImpl::enumShapeObj(bool all, ShapeVisitor fn, void* data) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The background is visited first and is not filtered by `all`. Without `all`, only the
  // drawing-order entries of the local user follow.
  if (fn && bgShape_) fn(data, bgShape_->getShapeId(), bgShape_);
  for (const ShapeObjElement& e : zOrderList_) {
    if (!all && e.user != user_) continue;
    if (fn && e.shape) fn(data, e.id, e.shape);
  }
}

void COrvaneWbCanvasImpl::getObjCountInfo(uint32_t& own, uint32_t& total, uint32_t& drawn) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  own = ownShapeCount_;
  // total counts every drawing-order entry, erasers and hidden shapes included. drawn comes from
  // the last pass.
  total = static_cast<uint32_t>(zOrderList_.size());
  drawn = drawnShapeCount_;
}
