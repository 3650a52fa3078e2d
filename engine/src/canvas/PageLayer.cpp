#include "canvas/PageLayer.h"

#include <algorithm>

PageLayer::PageLayer() { layer_.withStencil = true; }

void PageLayer::touch(const IOvShapeObj* shape) {
  if (shape != nullptr && !touched(shape)) touched_.push_back(shape);
}

bool PageLayer::touched(const IOvShapeObj* shape) const {
  return std::find(touched_.begin(), touched_.end(), shape) != touched_.end();
}

bool PageLayer::touchedAnyHeld() const {
  for (const IOvShapeObj* shape : touched_)
    if (held_.count(shape) != 0) return true;
  return false;
}

PageLayer::Update PageLayer::plan(const Look& look, const ShapeObjList& list, size_t settled, bool erasersAbove,
                                  uint64_t listEdits) {
  bool holds = valid_ && look == look_ && settled >= shapes_.size();
  // A held shape edited since the last pass, or an entry that is no longer where it was (inserted,
  // removed or moved), means the layer is drawn again. An unchanged list is not compared again.
  if (holds && !holdsListAsIs(listEdits)) {
    size_t i = 0;
    auto it = list.begin();
    for (; holds && i < shapes_.size(); ++it, ++i) holds = holdsUnchanged(i, it->shape.get());
    heldEnd_ = it;
    listEdits_ = listEdits;
  }
  touched_.clear();
  look_ = look;
  if (!holds) {
    valid_ = false;
    return Update::kRedraw;
  }
  if (settled == shapes_.size()) return Update::kNothing;
  return erasersAbove ? Update::kRedraw : Update::kAppend;
}

void PageLayer::drawn(const ShapeObjList& list, size_t settled, ShapeObjList::const_iterator end,
                      uint32_t drawnShapes, uint64_t listEdits) {
  const bool append = valid_;
  if (append) {
    appended_ += settled - shapes_.size();
    drawnShapes_ += drawnShapes;
  } else {
    ++redraws_;
    shapes_.clear();
    held_.clear();
    drawnShapes_ = drawnShapes;
  }
  auto it = append ? heldEnd_ : list.begin();
  for (size_t i = shapes_.size(); i < settled && it != list.end(); ++i, ++it) {
    shapes_.push_back(it->shape.get());
    held_.insert(it->shape.get());
  }
  heldEnd_ = end;
  listEdits_ = listEdits;
  valid_ = true;
}

void PageLayer::release(IOvGraphicsDraw& g) {
  if (layer_.texture != 0 || layer_.quad.vertexArray != 0 || layer_.cells.vertexArray != 0) g.destroyLayer(layer_);
  shapes_.clear();
  held_.clear();
  valid_ = false;
  drawnShapes_ = 0;
  hasRegion_ = false;
}
