// The drawing pass of a page canvas (render thread): view set-up, the shapes with the erasers
// through the stencil buffer, the content region and its report to the controller.
#include <algorithm>
#include <utility>

#include "canvas/COrvaneWbCanvasImpl.h"
#include "canvas/CanvasLog.h"
#include "canvas/ShapeType.h"
#include "shapes/IOvShapeObj.h"

namespace {

constexpr int kStencilMask = 127;

// Lines, arrows, arcs and curves report their rectangle from start to end point.
bool spansEndPoints(OvWbDrawType type) {
  return type == kOvDrawLine || type == kOvDrawArrow || type == kOvDrawArc || type == kOvDrawCurve;
}

// Lines, arrows, arcs and curves can report their rectangle with left > right or top > bottom. For
// example, a line from (100, 50) to (20, 80) comes back as left 100, right 20; after the swap it
// is left 20, top 50, right 100, bottom 80.
void normalise(OvRectRgn& r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

// Widens `into` to the smallest rectangle that holds both. It never shrinks, so a starting
// rectangle has to be replaced by the first real one rather than united with it.
void unite(OvRectRgn& into, const OvRectRgn& r) {
  into.left = std::min(into.left, r.left);
  into.top = std::min(into.top, r.top);
  into.right = std::max(into.right, r.right);
  into.bottom = std::max(into.bottom, r.bottom);
}

// Both coordinates must match exactly as floats, so any change, however small, counts as a
// different region.
bool sameRgn(OvPoint a, OvPoint b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// Only widens maxRgn_; shrinking it takes a full calculateMaxRgn.
void COrvaneWbCanvasImpl::updateMaxRgn(const OvRectRgn& rgn) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  unite(maxRgn_, rgn);
}

bool COrvaneWbCanvasImpl::uniteShapeRects(ShapeObjList::const_iterator first, ShapeObjList::const_iterator last,
                                          OvRectRgn& rgn, bool started) {
  // Hidden shapes and erasers add nothing. While started is false, the first counted rectangle is
  // copied whole, so the result never includes the corner of the empty rectangle it began with.
  for (auto it = first; it != last; ++it) {
    const ShapeObjElement& e = *it;
    if (!e.shape || !e.shape->getVisible()) continue;
    const OvWbDrawType type = typeOf(e.shape);
    if (type == kOvDrawEraser) continue;
    OvRectRgn r;
    e.shape->getShapeRect(r);
    if (spansEndPoints(type)) normalise(r);
    if (started) {
      unite(rgn, r);
    } else {
      rgn = r;
      started = true;
    }
  }
  return started;
}

bool COrvaneWbCanvasImpl::backgroundRect(OvRectRgn& rgn) {
  if (!bgShape_ || !bgShape_->getVisible()) return false;
  bgShape_->getShapeRect(rgn);
  return true;
}

OvRectRgn COrvaneWbCanvasImpl::calculateMaxRgn() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  OvRectRgn rgn;
  // backgroundRect writes the background's rectangle into rgn and returns whether it did, and that
  // result becomes `started`. So the shapes are united onto the background, or start from the
  // first shape when there is none. Both arguments name the same rgn, and the body runs only after
  // both are evaluated.
  const bool started = uniteShapeRects(zOrderList_.begin(), zOrderList_.end(), rgn, backgroundRect(rgn));
  // An empty page has no content: the region is cleared rather than left from an earlier pass.
  maxRgn_ = started ? rgn : OvRectRgn{};
  return maxRgn_;
}

void COrvaneWbCanvasImpl::releasePending(void* frame) {
  // Each removed shape frees its drawing resources for this frame. The list is emptied right
  // after, so each shape is released once.
  for (const std::shared_ptr<IOvShapeObj>& shape : pendingClearList_) shape->clearDraw(frame);
  pendingClearList_.clear();
}

void COrvaneWbCanvasImpl::draw_i(void* frame, bool drawShapes) {
  // glDraw_ draws before any shape. Then come the pending releases and the count reset. The
  // background is drawn even when drawShapes is false, which leaves drawnShapeCount_ at 0.
  glDraw_.draw(frame);
  releasePending(frame);
  drawnShapeCount_ = 0;
  if (bgShape_ && bgShape_->getVisible()) bgShape_->draw(frame);
  if (!drawShapes) return;
  drawnShapeCount_ = drawRange(frame, zOrderList_.begin(), zOrderList_.end());
}

uint32_t COrvaneWbCanvasImpl::drawRange(void* frame, ShapeObjList::const_iterator first,
                                        ShapeObjList::const_iterator last) {
  // Every eraser of the range first raises the stencil where it erases; walking up the order, each
  // eraser lowers it again, so an eraser hides what lies below it and nothing above it.
  glDraw_.stencilDraw(true, true, kStencilMask);
  // The first walk draws each eraser entry that has a shape, without a visibility check.
  for (auto it = first; it != last; ++it) {
    if (it->shape && typeOf(it->shape) == kOvDrawEraser) it->shape->draw(frame);
  }
  glDraw_.stencilDraw(false, true, kStencilMask);
  uint32_t drawn = 0;
  for (auto it = first; it != last; ++it) {
    const ShapeObjElement& e = *it;
    if (!e.shape || !e.shape->getVisible()) continue;
    const bool eraser = typeOf(e.shape) == kOvDrawEraser;
    // In the second walk an eraser is drawn again at its own place in the order, between its own
    // pair of stencil calls.
    if (eraser) glDraw_.stencilDraw(true, false, kStencilMask);
    // A visible non-eraser is counted even when neither local draw mode nor its renderable flag
    // lets it draw.
    if (localDrawMode_ || e.shape->getRenderable()) e.shape->draw(frame);
    if (eraser) {
      glDraw_.stencilDraw(false, false, kStencilMask);
    } else {
      ++drawn;
    }
  }
  return drawn;
}

OvRectRgn COrvaneWbCanvasImpl::contentBox(DrawRgn& rgn) {
  const OvPoint scale = renderContext_.scale;
  rgn.scrollPos = {renderContext_.viewOffset.x * scale.x, renderContext_.viewOffset.y * scale.y};
  rgn.viewSize = renderContext_.viewSize;
  OvRectRgn box;
  // The box always holds the board origin, the scrolled view origin and the content, and reaches
  // at least the view size. E.g. offset (10, 20) at scale 2 gives scrollPos (20, 40). With maxRgn_
  // at left 50, top -30, right 900, bottom 600 and a 1280x720 view, the box is -20, -40, 1280,
  // 720, so contentSize is 1300 x 760.
  box.left = std::min({maxRgn_.left, 0.0f, -rgn.scrollPos.x});
  box.top = std::min({maxRgn_.top, 0.0f, -rgn.scrollPos.y});
  box.right = std::max(maxRgn_.right, rgn.viewSize.width);
  box.bottom = std::max(maxRgn_.bottom, rgn.viewSize.height);
  rgn.contentSize = {box.right - box.left, box.bottom - box.top};
  return box;
}

void COrvaneWbCanvasImpl::draw(void* frame, bool drawShapes) {
  DrawRgn rgn;
  bool dirtyAgain = false;
  size_t count = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The view set-up reaches glDraw_ only when the view changed since the last pass.
    if (viewDirty_) {
      glDraw_.setupDraw(frame, renderContext_.viewSize.width, renderContext_.viewSize.height,
                        renderContext_.viewOffset.x, renderContext_.viewOffset.y, renderContext_.scale.x,
                        renderContext_.scale.y, renderContext_.boardWidth, renderContext_.boardHeight);
      viewDirty_ = false;
    }
    if (scissorPending_) {
      glDraw_.setScissorRect(scissorRect_, renderContext_.scale);
      scissorPending_ = false;
    }
    glDraw_.useOsrDraw(frame, false);
    // Either path leaves the shapes' union in maxRgn_. contentBox then reads it, and it is
    // replaced by the content box.
    if (drawLayered(frame, drawShapes)) {
      maxRgn_ = layeredMaxRgn();
    } else {
      draw_i(frame, drawShapes);
      calculateMaxRgn();
    }
    maxRgn_ = contentBox(rgn);
    drawRgn_ = rgn;
    // viewDirty_ was cleared above, so it is true here only if something during this pass set it
    // again. In that case the report is sent even if the region is unchanged.
    dirtyAgain = viewDirty_;
    count = zOrderList_.size();
  }
  // The report is made only after the canvas lock is released.
  notifyDrawRgn(rgn, dirtyAgain);
  CANVAS_LOG(LS_DEBUG) << "draw size = " << count;
}

void COrvaneWbCanvasImpl::notifyDrawRgn(const DrawRgn& rgn, bool force) {
  std::lock_guard<std::mutex> guard(cbLock_);
  if (canvasCb_ == nullptr) return;
  const bool changed = !sameRgn(rgn.scrollPos, lastDrawRgn_.scrollPos) ||
                       rgn.viewSize.width != lastDrawRgn_.viewSize.width ||
                       rgn.viewSize.height != lastDrawRgn_.viewSize.height ||
                       !sameRgn(rgn.contentSize, lastDrawRgn_.contentSize);
  // An unchanged region is not reported unless forced. lastDrawRgn_ moves only when a report is
  // made, so after initialize resets it to empty, the first pass with a different region reports.
  if (!changed && !force) return;
  canvasCb_->onDrawRgnUpdate(rgn.scrollPos, rgn.viewSize, rgn.contentSize);
  lastDrawRgn_ = rgn;
}

void COrvaneWbCanvasImpl::drawTex(void* frame, bool drawShapes) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Only visible highlighter shapes get a texture pass. The drawn count is reset to 0 and is not
  // raised here.
  drawnShapeCount_ = 0;
  if (!drawShapes) return;
  for (const ShapeObjElement& e : zOrderList_) {
    if (!e.shape || !e.shape->getVisible() || typeOf(e.shape) != kOvDrawHighlighter) continue;
    if (localDrawMode_ || e.shape->getRenderable()) e.shape->drawTex(frame);
  }
}

void COrvaneWbCanvasImpl::clearDraw(void* frame) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Resources are cleared in this order: background, every shape of the drawing order, removed
  // shapes, the page layer, then glDraw_.
  if (bgShape_) bgShape_->clearDraw(frame);
  for (const ShapeObjElement& e : zOrderList_) {
    if (e.shape) e.shape->clearDraw(frame);
  }
  // Shapes removed since the last pass hold resources of this backend as well.
  releasePending(frame);
  // The page layer is released only when a frame is given, and the frame is read as an
  // IOvGraphicsDraw.
  if (frame != nullptr) pageLayer_.release(*static_cast<IOvGraphicsDraw*>(frame));
  glDraw_.clearDraw(frame);
}
