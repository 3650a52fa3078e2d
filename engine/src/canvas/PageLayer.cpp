#include "canvas/PageLayer.h"

#include <algorithm>

PageLayer::PageLayer() { layer_.withStencil = true; }

void PageLayer::touch(const IOvShapeObj* shape) {
  if (shape != nullptr && !touched(shape)) touched_.push_back(shape);
}

bool PageLayer::touched(const IOvShapeObj* shape) const {
  return std::find(touched_.begin(), touched_.end(), shape) != touched_.end();
}

PageLayer::Update PageLayer::plan(const Look& look, const ShapeObjList& list, size_t settled, bool erasersAbove) {
  bool holds = valid_ && look == look_ && settled >= shapes_.size();
  // A held shape edited since the last pass, or an entry that is no longer where it was (inserted,
  // removed or moved), means the layer is drawn again.
  size_t i = 0;
  for (auto it = list.begin(); holds && i < shapes_.size(); ++it, ++i) holds = holdsUnchanged(i, it->shape.get());
  touched_.clear();
  look_ = look;
  if (!holds) {
    valid_ = false;
    return Update::kRedraw;
  }
  if (settled == shapes_.size()) return Update::kNothing;
  return erasersAbove ? Update::kRedraw : Update::kAppend;
}

void PageLayer::drawn(const ShapeObjList& list, size_t settled, uint32_t drawnShapes) {
  const bool append = valid_;
  if (append) {
    appended_ += settled - shapes_.size();
    drawnShapes_ += drawnShapes;
  } else {
    ++redraws_;
    shapes_.clear();
    drawnShapes_ = drawnShapes;
  }
  auto it = list.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(shapes_.size()));
  for (size_t i = shapes_.size(); i < settled && it != list.end(); ++i, ++it) shapes_.push_back(it->shape.get());
  valid_ = true;
}

void PageLayer::release(IOvGraphicsDraw& g) {
  if (layer_.texture != 0 || layer_.quad.vertexArray != 0) g.destroyLayer(layer_);
  shapes_.clear();
  touched_.clear();
  valid_ = false;
  drawnShapes_ = 0;
  hasRegion_ = false;
}
