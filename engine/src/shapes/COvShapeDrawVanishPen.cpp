/*
 * Draws a pen stroke's vertices under maximum blending, then switches the blend mode to additive.
 */
#include "shapes/COvShapeDrawVanishPen.h"

#include "drawing/IOvGraphicsDraw.h"

COvShapeDrawVanishPen::~COvShapeDrawVanishPen() = default;

void COvShapeDrawVanishPen::draw(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::draw(frame);
  if (!prepareDraw(false) || frame_ == nullptr) return;
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  g->setBlendMode(kOvBlendMax);
  g->drawVertexData(vertexBuffer_, &lineRGBA_.r, static_cast<int>(vertices_.size()), style_.lineWidth,
                    model_.get());
  // Reset afterwards so shapes drawn later don't inherit maximum blending.
  g->setBlendMode(kOvBlendAdd);
}
