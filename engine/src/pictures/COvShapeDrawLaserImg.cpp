#include "pictures/COvShapeDrawLaserImg.h"

COvShapeDrawLaserImg::COvShapeDrawLaserImg() = default;
COvShapeDrawLaserImg::~COvShapeDrawLaserImg() = default;

void COvShapeDrawLaserImg::updatePoints(OvPoint centre, OvPoint) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  centre_ = centre;
  vertices_.clear();
  verticesValid_ = false;
}

bool COvShapeDrawLaserImg::setupVertex() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Half the picture in board units at the view's scale, so it keeps its pixel size on screen.
  float sx = 1, sy = 1;
  if (context_ != nullptr) {
    if (context_->scale.x > 0) sx = context_->scale.x;
    if (context_->scale.y > 0) sy = context_->scale.y;
  }
  const float hw = static_cast<float>(width_) / sx * 0.5f;
  const float hh = static_cast<float>(height_) / sy * 0.5f;
  vertices_.clear();
  texCoords_.clear();
  // Same corner order as the image quad: the picture's top row at the top of the board.
  addPointWithCoord(centre_.x - hw, centre_.y + hh, 0, 1);
  addPointWithCoord(centre_.x + hw, centre_.y + hh, 1, 1);
  addPointWithCoord(centre_.x - hw, centre_.y - hh, 0, 0);
  addPointWithCoord(centre_.x + hw, centre_.y - hh, 1, 0);
  return true;
}

bool COvShapeDrawLaserImg::prepareDraw(bool force) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const bool ok = COvShapeDrawImg::prepareDraw(force);
  verticesValid_ = false;
  return ok;
}
