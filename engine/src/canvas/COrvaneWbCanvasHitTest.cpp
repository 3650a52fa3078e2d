// Hit tests and eraser clipping of a page canvas. Points are view pixels; the shapes convert them
// with the canvas's render context. Only visible shapes are candidates, and of those only the local
// user's own unless the local user is an administrator.
#include "canvas/COrvaneWbCanvasImpl.h"
#include "shapes/IOvShapeObj.h"

bool COrvaneWbCanvasImpl::isCandidate(const ShapeObjElement& e) const {
  // The administrator role lifts the owner check but not the visibility check. Entries with no
  // shape are never candidates.
  return e.shape && e.shape->getVisible() && (e.user == user_ || role_ == kOrvaneRoleAdmin);
}

int COrvaneWbCanvasImpl::findShapeObj(OvPoint p, bool inRect, std::shared_ptr<IOvShapeObj>& out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Walks from the top of the drawing order down, so the topmost hit wins. out is left untouched
  // when nothing is hit, and 0 is returned either way.
  for (auto it = zOrderList_.rbegin(); it != zOrderList_.rend(); ++it) {
    if (!isCandidate(*it)) continue;
    // inRect tests the shape's rectangle; otherwise the test is on the shape itself.
    if (inRect ? it->shape->inShapeRectRgn(p) : it->shape->onShape(p)) {
      out = it->shape;
      break;
    }
  }
  return 0;
}

int COrvaneWbCanvasImpl::findShapeObj(OvPoint p1, OvPoint p2, std::vector<std::shared_ptr<IOvShapeObj>>& out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (const ShapeObjElement& e : zOrderList_) {
    // A shape is taken when the segment crosses it or its first point lies on it. Results follow
    // the drawing order, bottom first.
    if (isCandidate(e) && (e.shape->crossShape(p1, p2) || e.shape->onShape(p1))) out.push_back(e.shape);
  }
  return 0;
}

int COrvaneWbCanvasImpl::findShapeObj(OvRectRgn rgn, std::vector<std::shared_ptr<IOvShapeObj>>& out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (const ShapeObjElement& e : zOrderList_) {
    if (isCandidate(e) && e.shape->shapeInRectRgn(rgn)) out.push_back(e.shape);
  }
  return 0;
}

int COrvaneWbCanvasImpl::clipShapeObj(OvPoint p, float width, std::vector<std::shared_ptr<IOvShapeObj>>& out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (const ShapeObjElement& e : zOrderList_) {
    if (!isCandidate(e) || !e.shape->clipShape(p, width)) continue;
    // Clipped shapes are marked as edited, so the page layer draws them again.
    touchShape(e.shape);
    out.push_back(e.shape);
  }
  return 0;
}

int COrvaneWbCanvasImpl::clipShapeObj(OvPoint p1, OvPoint p2, float width,
                                      std::vector<std::shared_ptr<IOvShapeObj>>& out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Unlike the single-point clip, this one converts both points to board coordinates here.
  transPointToWbCoord(p1);
  transPointToWbCoord(p2);
  // The sweep runs from the later point back to the earlier one.
  OvWidthSegment segment;
  segment.p0 = p2;
  segment.p1 = p1;
  // width is used as the half width, as given.
  segment.halfWidth = width;
  segment.init();
  for (const ShapeObjElement& e : zOrderList_) {
    if (!isCandidate(e) || !e.shape->clipShape(segment)) continue;
    touchShape(e.shape);
    out.push_back(e.shape);
  }
  return 0;
}

void COrvaneWbCanvasImpl::transPointToWbCoord(OvPoint& p) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // E.g. view point (100, 50) at scale 2 with offset (10, 20) becomes (60, 45). With hflip and a
  // board width of 1000, x then becomes 940.
  p.x = p.x / renderContext_.scale.x + renderContext_.viewOffset.x;
  p.y = p.y / renderContext_.scale.y + renderContext_.viewOffset.y;
  if (renderContext_.hflip) p.x = renderContext_.boardWidth - p.x;
}

bool COrvaneWbCanvasImpl::pointInRegion(OvPoint p, OvRectRgn r) {
  // Points on the edges count as inside.
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool COrvaneWbCanvasImpl::rgnInRegion(OvRectRgn a, OvRectRgn b) {
  return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

int COrvaneWbCanvasImpl::rgnInViewArea(const OvRectRgn& r) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  int bits = 0;
  // Each test sets its own bit, so one rectangle can report two sides. For example, right at -5
  // and top beyond the height give 2 | 16 = 18.
  if (r.right < 0) bits |= 2;
  if (r.bottom < 0) bits |= 4;
  if (r.left > renderContext_.viewSize.width) bits |= 8;
  if (r.top > renderContext_.viewSize.height) bits |= 16;
  return bits;
}
