/*
 * Draws an arrow as a stroked shaft plus a triangular head. updatePoints stores the ends and
 * builds the shaft path, which stops where the head begins. setupVertex lays out the head triangle
 * first and then the shaft's stroke, and prepareDraw rebuilds and uploads them only when they are
 * stale.
 */
#include "shapes/COvShapeDrawArrow.h"

#include <cmath>

COvShapeDrawArrow::COvShapeDrawArrow() { lineCap_ = kOvCapButt; }

COvShapeDrawArrow::~COvShapeDrawArrow() = default;

void COvShapeDrawArrow::updatePoints(OvPoint start, OvPoint end) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  start_ = start;
  end_ = end;
  genArrowPath();
  verticesValid_ = false;
}

void COvShapeDrawArrow::setStyle(const OvShapeObjStyle& style) { COvShapeDrawLine::setStyle(style); }

void COvShapeDrawArrow::genArrowPath() {
  const float dx = end_.x - start_.x, dy = end_.y - start_.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  const float h = static_cast<float>(style_.lineWidth) * 0.5f;
  const uint32_t tess = (context_ != nullptr && context_->tessScale != 0) ? context_->tessScale : 1;
  // Skips the shaft when the arrow is near zero length at the current tessellation scale, or
  // shorter than the head; the negated tests also reject NaN.
  if (!(len > 0.01f / static_cast<float>(tess)) || !(len >= kHeadHeight * h)) return;
  const float ux = dx / len, uy = dy / len;
  moveTo(start_);
  // The shaft ends kHeadHeight half-widths short of the tip, where the head's base sits.
  lineTo({end_.x - kHeadHeight * h * ux, end_.y - kHeadHeight * h * uy});
  genPathPoint();
}

bool COvShapeDrawArrow::setupVertex() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  vertices_.clear();
  texCoords_.clear();
  strokeStart_ = 0;
  const float lw = static_cast<float>(style_.lineWidth);
  // Half width of at least 1: a line width of 6 gives 3, and a width of 2 or less gives 1.
  const float hw = lw > 2 ? lw * 0.5f : 1.0f;
  const float dx = end_.x - start_.x, dy = end_.y - start_.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  const float ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
  const float nx = uy, ny = -ux;
  // The tip always comes first.
  addPointWithCoord(end_.x, end_.y, 0.5f, 1);
  if (len < kHeadHeight * hw) {
    // Short arrow: an equilateral triangle of height len with its base at the start.
    const float s = len * 1.7320508f / 3.0f;
    addPointWithCoord(start_.x + s * nx, start_.y + s * ny, 0.5f, 1);
    addPointWithCoord(start_.x - s * nx, start_.y - s * ny, 0.5f, 1);
    return true;
  }
  const float bx = end_.x - kHeadHeight * hw * ux, by = end_.y - kHeadHeight * hw * uy;
  // The head's base spans 3 half-widths on either side of the shaft; for width 6 that is 9 each
  // way.
  addPointWithCoord(bx + 3 * hw * nx, by + 3 * hw * ny, 0.5f, 1);
  addPointWithCoord(bx - 3 * hw * nx, by - 3 * hw * ny, 0.5f, 1);
  expandStroke(fringe_);
  return !vertices_.empty();
}

bool COvShapeDrawArrow::prepareDraw(bool force) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!force && verticesValid_) return true;
  if (clipped_) return false;  // an arrow touched by the eraser is removed whole
  if (!setupVertex()) return false;
  return uploadVertices();
}

void COvShapeDrawArrow::draw(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::draw(frame);
  // Nothing is drawn when the vertices can't be prepared, which includes an erased arrow.
  if (!prepareDraw(false) || frame_ == nullptr) return;
  static_cast<IOvGraphicsDraw*>(frame_)->drawVertexDataArrow(vertexBuffer_, &lineRGBA_.r,
                                                              static_cast<int>(vertices_.size()),
                                                              style_.lineWidth, model_.get());
}
