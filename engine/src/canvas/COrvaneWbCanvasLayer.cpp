// The on-screen pass through the page layer: the settled bottom of the drawing order is drawn
// into the layer only when it changed, each pass copies the layer and draws the live shapes on top.
#include <iterator>

#include "canvas/COrvaneWbCanvasImpl.h"
#include "canvas/ShapeType.h"
#include "shapes/IOvShapeObj.h"

namespace {

// Kinds whose pixels change without an edit (playing media, a pen that fades) are always drawn live.
bool settles(OvWbDrawType type) {
  return type != kOvDrawVideo && type != kOvDrawAudio && type != kOvDrawVanishingPen && type != kOvDrawLaserImage;
}

bool anyEraser(ShapeObjList::const_iterator first, ShapeObjList::const_iterator last) {
  for (auto it = first; it != last; ++it) {
    if (it->shape && typeOf(it->shape) == kOvDrawEraser) return true;
  }
  return false;
}

}  // namespace

void COrvaneWbCanvasImpl::enablePageLayer(bool on) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  pageLayerOn_ = on;
  pageLayer_.invalidate();
}

COrvaneWbCanvasImpl::PageLayerStats COrvaneWbCanvasImpl::pageLayerStats() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return {pageLayer_.bytes(), pageLayer_.redraws(), pageLayer_.appended(), pageLayer_.heldCount()};
}

void COrvaneWbCanvasImpl::touchShape(const std::shared_ptr<IOvShapeObj>& shape) {
  if (!shape) return;
  if (shape == bgShape_) {
    pageLayer_.invalidate();
  } else {
    pageLayer_.touch(shape.get());
  }
}

PageLayer::Look COrvaneWbCanvasImpl::layerLook(IOvGraphicsDraw& g) const {
  PageLayer::Look look;
  look.backend = &g;
  int viewport[4] = {0, 0, 0, 0};
  g.getViewport(viewport);
  if (viewport[0] == 0 && viewport[1] == 0) {
    look.width = viewport[2];
    look.height = viewport[3];
  }
  std::copy(glDraw_.proj().get(), glDraw_.proj().get() + 16, look.matrices.begin());
  std::copy(glDraw_.view().get(), glDraw_.view().get() + 16, look.matrices.begin() + 16);
  const OvColor bg = glDraw_.bgColor();
  look.background = {bg.r, bg.g, bg.b, bg.a};
  const OvRect scissor = glDraw_.scissor();
  look.scissor = {glDraw_.scissorOn() ? g.getBackScale() : 0.0f, scissor.x, scissor.y, scissor.width,
                  scissor.height};
  look.backgroundShape = bgShape_.get();
  look.switches = (localDrawMode_ ? 1u : 0u) | (showDraws_ ? 2u : 0u) | (showAll_ ? 4u : 0u) |
                  (transparentBg_ ? 8u : 0u) | (static_cast<uint32_t>(mode_) << 4);
  return look;
}

ShapeObjList::const_iterator COrvaneWbCanvasImpl::settledEnd(size_t& settled) const {
  auto split = zOrderList_.cbegin();
  settled = 0;
  if (pageLayer_.holdsListAsIs(zOrderEdits_)) {
    split = pageLayer_.heldEnd();
    settled = pageLayer_.heldCount();
  } else {
    for (; split != zOrderList_.cend() && pageLayer_.holdsUnchanged(settled, split->shape.get()); ++split) ++settled;
  }
  for (; split != zOrderList_.cend(); ++split, ++settled) {
    if (split->shape && (pageLayer_.touched(split->shape.get()) || !settles(typeOf(split->shape)))) break;
  }
  return split;
}

OvRectRgn COrvaneWbCanvasImpl::layeredMaxRgn() {
  OvRectRgn rgn;
  const bool started = pageLayer_.region(rgn);
  const auto above = pageLayer_.heldEndKnown(zOrderEdits_)
                         ? pageLayer_.heldEnd()
                         : std::next(zOrderList_.cbegin(), static_cast<std::ptrdiff_t>(pageLayer_.heldCount()));
  return uniteShapeRects(above, zOrderList_.cend(), rgn, started) ? rgn : OvRectRgn{};
}

bool COrvaneWbCanvasImpl::drawLayered(void* frame, bool drawShapes) {
  auto* g = static_cast<IOvGraphicsDraw*>(frame);
  if (g == nullptr) return false;
  const PageLayer::Look look = layerLook(*g);
  size_t settled = 0;
  const auto split = settledEnd(settled);
  // Directly: when switched off, for a snapshot's target, with nothing settled to keep, under a
  // playing background, or when a live eraser would have to erase what the layer holds.
  const bool usable = pageLayerOn_ && drawShapes && g->getSkipSwap() == 0 && look.width > 0 && look.height > 0 &&
                      (settled > 0 || bgShape_) && !(bgShape_ && !settles(typeOf(bgShape_))) &&
                      !anyEraser(split, zOrderList_.cend());
  if (!usable) {
    pageLayer_.drawnWithout(*g);
    return false;
  }
  const size_t held = pageLayer_.heldCount();
  const bool erasersAbove =
      settled > held && anyEraser(pageLayer_.heldEndKnown(zOrderEdits_)
                                      ? pageLayer_.heldEnd()
                                      : std::next(zOrderList_.cbegin(), static_cast<std::ptrdiff_t>(held)),
                                  split);
  const PageLayer::Update update = pageLayer_.plan(look, zOrderList_, settled, erasersAbove, zOrderEdits_);
  glDraw_.draw(frame);
  releasePending(frame);
  if (update != PageLayer::Update::kNothing && !updateLayer(frame, look, update, split, settled)) {
    pageLayer_.release(*g);
    drawnShapeCount_ = 0;
    if (bgShape_ && bgShape_->getVisible()) bgShape_->draw(frame);
    drawnShapeCount_ = drawRange(frame, zOrderList_.begin(), zOrderList_.end());
    return true;
  }
  g->copyLayer(pageLayer_.layer());
  drawnShapeCount_ = pageLayer_.drawnShapes() + drawRange(frame, split, zOrderList_.end());
  return true;
}

bool COrvaneWbCanvasImpl::updateLayer(void* frame, const PageLayer::Look& look, PageLayer::Update update,
                                      ShapeObjList::const_iterator split, size_t settled) {
  auto* g = static_cast<IOvGraphicsDraw*>(frame);
  OvLayer& layer = pageLayer_.layer();
  bool clear = update == PageLayer::Update::kRedraw;
  if (!g->beginLayer(layer, look.width, look.height, clear)) {
    pageLayer_.lost();
    return false;
  }
  uint32_t drawn = 0;
  OvRectRgn rgn;
  bool any = false;
  if (clear) {
    // From the bottom (also when the storage was made anew): the pass as it reaches the screen.
    pageLayer_.lost();
    glDraw_.draw(frame);
    if (bgShape_ && bgShape_->getVisible()) bgShape_->draw(frame);
    drawn = drawRange(frame, zOrderList_.begin(), split);
    any = uniteShapeRects(zOrderList_.cbegin(), split, rgn, backgroundRect(rgn));
  } else {
    // Only the newly settled entries, over what the layer holds; none of them erases.
    g->setBlendMode(kOvBlendAdd);
    const auto from = pageLayer_.heldEnd();  // plan found the held entries where they were
    drawn = drawRange(frame, from, split);
    any = uniteShapeRects(from, split, rgn, pageLayer_.region(rgn));
  }
  pageLayer_.setRegion(rgn, any);
  g->endLayer(layer);
  pageLayer_.drawn(zOrderList_, settled, split, drawn, zOrderEdits_);
  return true;
}
