/*
 * Builds a rectangle from two drag corners as four edges plus a close command. Vertices are
 * rebuilt only on corner, width or fill changes.
 */
#include "shapes/COvShapeDrawRect.h"

COvShapeDrawRect::COvShapeDrawRect() { lineJoin_ = 0; }

COvShapeDrawRect::~COvShapeDrawRect() = default;

void COvShapeDrawRect::updatePoints(OvPoint s, OvPoint e) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  start_ = s;
  end_ = e;
  // The corners run s, (s.x,e.y), e, (e.x,s.y). With s=(0,0) and e=(4,2) that gives
  // (0,0),(0,2),(4,2),(4,0), then a close, and this works for any drag direction.
  moveTo(s);
  lineTo({s.x, e.y});
  lineTo(e);
  lineTo({e.x, s.y});
  closePath();
  genPathPoint();
  verticesValid_ = false;
}

void COvShapeDrawRect::setStyle(const OvShapeObjStyle& style) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A zero width counts as 1. Colour alone leaves the cached vertices valid.
  const uint32_t width = style.lineWidth == 0 ? 1 : style.lineWidth;
  if (width != style_.lineWidth || style.fillType != style_.fillType) verticesValid_ = false;
  COvShapeDrawBase::setStyle(style);
}

void COvShapeDrawRect::draw(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::draw(frame);
  if (!prepareDraw(false) || frame_ == nullptr) return;
  drawStroke(true);
}
