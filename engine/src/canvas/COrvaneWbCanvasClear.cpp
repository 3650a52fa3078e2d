// Clearing and listing a page canvas's shapes by user and by id. Removed shapes keep their drawing
// resources until the next drawing pass releases them on the render thread.
#include "canvas/COrvaneWbCanvasImpl.h"
#include "canvas/CanvasLog.h"
#include "shapes/IOvShapeObj.h"

namespace {

// A selector equal to this id matches every owner, even when the except-user flag is set.
const orvane::UserID kAdminUser{"admin", "admin"};

}  // namespace

// With kOrvaneClearExceptUser set, it selects every owner other than the selector; without it,
// only the selector's own shapes.
bool COrvaneWbCanvasImpl::selectsUser(const orvane::UserID& selector, uint32_t flags,
                                      const orvane::UserID& owner) const {
  if (selector == kAdminUser) return true;
  return (flags & kOrvaneClearExceptUser) ? owner != selector : owner == selector;
}

// The background counts only if one exists, the flags ask for it, and its recorded owner bgUser_
// passes the same user rule as shapes.
bool COrvaneWbCanvasImpl::selectsBackground(const orvane::UserID& selector, uint32_t flags) const {
  return bgShape_ && (flags & kOrvaneClearBackground) && selectsUser(selector, flags, bgUser_);
}

// The shape is queued on pendingClearList_ rather than destroyed here, and the page layer is
// invalidated so the next pass redraws without it. Calling this with no background only
// invalidates.
void COrvaneWbCanvasImpl::dropBackground() {
  if (bgShape_) pendingClearList_.push_back(bgShape_);
  bgShape_.reset();
  pageLayer_.invalidate();
}

// Owners are ignored here. Shapes are queued for release, the z-order edit counter is bumped,
// eraser entries are dropped, and media are hidden rather than queued.
int COrvaneWbCanvasImpl::clearAllShapeObj(uint32_t flags) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (flags & kOrvaneClearShapes) {
    shapeMap_.clear();
    for (ShapeObjElement& e : zOrderList_) {
      if (e.shape) pendingClearList_.push_back(e.shape);
    }
    zOrderList_.clear();
    ++zOrderEdits_;
    eraserList_.clear();
    for (ShapeObjElement& e : mediaList_) {
      if (e.shape) e.shape->setVisible(false);
    }
    mediaList_.clear();
  }
  if (flags & kOrvaneClearBackground) dropBackground();
  return 0;
}

// Ids are gathered first and removed afterwards, so no removal happens during the walk over
// zOrderList_.
int COrvaneWbCanvasImpl::clearUserShapeObj(orvane::UserID user, uint32_t flags) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (flags & kOrvaneClearShapes) {
    std::vector<OvShapeID> selected;
    for (const ShapeObjElement& e : zOrderList_) {
      if (selectsUser(user, flags, e.user)) selected.push_back(e.id);
    }
    for (const OvShapeID& id : selected) {
      CANVAS_LOG(LS_DEBUG) << "clearUserShapeObj " << orvane::userLogRef(id.user) << " " << id.id;
      removeShape(id);
    }
  }
  if (selectsBackground(user, flags)) dropBackground();
  return 0;
}

// shapeMap_ is tried first; the background is checked only when the id is not there.
int COrvaneWbCanvasImpl::clearShapeObj(OvShapeID id) {
  CANVAS_LOG(LS_DEBUG) << "clearShapeObj " << orvane::userLogRef(id.user) << " " << id.id;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (shapeMap_.count(id) != 0) {
    removeShape(id);
    return 0;
  }
  // The background is matched by its id string alone: its owner may have changed since.
  if (bgShape_ && bgShape_->getShapeId().id == id.id) {
    dropBackground();
    return 0;
  }
  // Not on this page, with or without a background: the caller goes on looking elsewhere.
  CANVAS_LOG(LS_ERROR) << "clearShapeObj get shape failed. shapeId = " << orvane::userLogRef(id.user) << " " << id.id;
  return kOrvaneCanvasNotFound;
}

// Appends in z-order with the background last, and leaves any earlier contents of out in place.
int COrvaneWbCanvasImpl::getShapeObjList(orvane::UserID user, uint32_t flags, std::vector<OvShapeID>& out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (flags & kOrvaneClearShapes) {
    for (const ShapeObjElement& e : zOrderList_) {
      if (selectsUser(user, flags, e.user)) out.push_back(e.id);
    }
  }
  if (selectsBackground(user, flags)) out.push_back(bgShape_->getShapeId());
  return 0;
}

// Applies the same selection, but returns shape pointers and skips entries that have no shape.
int COrvaneWbCanvasImpl::getShapeObjList(orvane::UserID user, uint32_t flags,
                                         std::vector<std::shared_ptr<IOvShapeObj>>& out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (flags & kOrvaneClearShapes) {
    for (const ShapeObjElement& e : zOrderList_) {
      if (selectsUser(user, flags, e.user) && e.shape) out.push_back(e.shape);
    }
  }
  if (selectsBackground(user, flags)) out.push_back(bgShape_);
  return 0;
}
