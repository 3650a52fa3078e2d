#include "shapes/COvShapeDrawHighlighter.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite(const OvRectRgn& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

bool contains(const OvRectRgn& outer, const OvRectRgn& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

OvRectRgn intersect(const OvRectRgn& a, const OvRectRgn& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool isEmpty(const OvRectRgn& r) { return !(r.left < r.right && r.top < r.bottom); }

}  // namespace

COvShapeDrawHighlighter::COvShapeDrawHighlighter() { lineCap_ = kOvCapButt; }

COvShapeDrawHighlighter::~COvShapeDrawHighlighter() = default;

void COvShapeDrawHighlighter::setContext(OvRenderContext* context) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::setContext(context);
  fringe_ = 0;
  verticesValid_ = false;
}

void COvShapeDrawHighlighter::addTexPoint(float x, float y, float u, float v) {
  quadPositions_.push_back({x, -y});
  quadTexCoords_.push_back({u, v});
}

bool COvShapeDrawHighlighter::neededRgn(OvRectRgn& needed) {
  const OvRectRgnInt p = paddedRgn();
  const OvRectRgn padded{static_cast<float>(p.left), static_cast<float>(p.top), static_cast<float>(p.right),
                         static_cast<float>(p.bottom)};
  const OvPoint scale = context_ != nullptr ? context_->scale : OvPoint{1, 1};
  if (!(scale.x > 0) || !(scale.y > 0) || !std::isfinite(scale.x) || !std::isfinite(scale.y)) return false;
  if (context_ == nullptr || !(context_->viewSize.width > 0) || !(context_->viewSize.height > 0)) {
    needed = padded;  // no view known: the whole stroke
  } else {
    const OvRenderContext& c = *context_;
    // The board rectangle the view shows (x mirrored as boardWidth - x when the view is mirrored).
    const float w = c.viewSize.width / c.scale.x, h = c.viewSize.height / c.scale.y;
    const float left = c.hflip ? c.boardWidth - c.viewOffset.x - w : c.viewOffset.x;
    needed = intersect(padded, {left, c.viewOffset.y, left + w, c.viewOffset.y + h});
  }
  return finite(needed) && !isEmpty(needed);
}

bool COvShapeDrawHighlighter::targetCovers(const OvRectRgn& needed) const {
  const OvPoint scale = context_ != nullptr ? context_->scale : OvPoint{1, 1};
  return hasTarget_ && scale.x == targetScale_.x && scale.y == targetScale_.y && contains(target_, needed);
}

void COvShapeDrawHighlighter::chooseTarget(const OvRectRgn& needed, bool growing) {
  const OvPoint scale = context_ != nullptr ? context_->scale : OvPoint{1, 1};
  // A growing stroke gets room to grow: half the needed size (at least 64 view pixels) on every
  // side, within the view, so it needs a new target only every so often, not for every point.
  const float growX = growing ? std::max(0.5f * (needed.right - needed.left), 64.0f / scale.x) : 0.0f;
  const float growY = growing ? std::max(0.5f * (needed.bottom - needed.top), 64.0f / scale.y) : 0.0f;
  OvRectRgn grown{needed.left - growX, needed.top - growY, needed.right + growX, needed.bottom + growY};
  if (context_ != nullptr && context_->viewSize.width > 0 && context_->viewSize.height > 0) {
    const OvRenderContext& c = *context_;
    const float w = c.viewSize.width / scale.x, h = c.viewSize.height / scale.y;
    const float left = c.hflip ? c.boardWidth - c.viewOffset.x - w : c.viewOffset.x;
    grown = intersect(grown, {left, c.viewOffset.y, left + w, c.viewOffset.y + h});
  }
  target_ = grown;
  targetScale_ = scale;
  // Texture pixels per view pixel: 1 unless the target would exceed the budget.
  const double w = std::ceil(static_cast<double>(scale.x) * (target_.right - target_.left));
  const double h = std::ceil(static_cast<double>(scale.y) * (target_.bottom - target_.top));
  if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0)) {
    hasTarget_ = false;
    return;
  }
  double k = 1.0;
  k = std::min(k, std::sqrt(static_cast<double>(kMaxTargetPixels) / std::max(1.0, w * h)));
  k = std::min(k, kMaxTargetSide / std::max(1.0, w));
  k = std::min(k, kMaxTargetSide / std::max(1.0, h));
  texW_ = static_cast<int>(std::clamp(std::ceil(w * k), 1.0, static_cast<double>(kMaxTargetSide)));
  texH_ = static_cast<int>(std::clamp(std::ceil(h * k), 1.0, static_cast<double>(kMaxTargetSide)));
  hasTarget_ = true;
}

bool COvShapeDrawHighlighter::setupTexVertex() {
  quadPositions_.clear();
  quadTexCoords_.clear();
  if (frame_ != nullptr) readbackFormat_ = static_cast<IOvGraphicsDraw*>(frame_)->getReadbackFormat();
  const float l = target_.left, t = target_.top, r = target_.right, b = target_.bottom;
  if (readbackFormat_ == 1 || readbackFormat_ == 2) {
    addTexPoint(l, b, 0, 1);
    addTexPoint(r, b, 1, 1);
    addTexPoint(l, t, 0, 0);
    addTexPoint(r, t, 1, 0);
  } else {
    addTexPoint(l, t, 0, 1);
    addTexPoint(r, t, 1, 1);
    addTexPoint(l, b, 0, 0);
    addTexPoint(r, b, 1, 0);
  }
  return true;
}

bool COvShapeDrawHighlighter::setupDraw() {
  COvShapeDrawBase::setupDraw();
  if (frame_ == nullptr) return false;
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  const OvPoint scale = targetScale_;
  // Board vertices (y negated) -> view pixels of the target rectangle -> the whole texture. No
  // mirroring here: the texture holds the stroke as on the board and the main pass mirrors the
  // quad together with the rest.
  OvMat4 m;
  m.setIdentity();
  m.translate(-target_.left, target_.top, 0);
  m.scale(scale.x, scale.y, 1);
  texCtx_.viewTrans = m;
  texCtx_.viewTrans.transpose();
  const float w = scale.x * (target_.right - target_.left);
  const float h = scale.y * (target_.bottom - target_.top);
  m.translate(-0.5f * w, 0.5f * h, 0);
  m.scale(2.0f / w, 2.0f / h, 1);
  m.transpose();
  texCtx_.transform = m;
  // A GL smaller than the budget refuses the target: try again at lower resolutions.
  bool created = g->createRenderTexture(vertexBuffer_, texW_, texH_, texCtx_);
  while (!created && texW_ > 1 && texH_ > 1) {
    texW_ = std::max(1, texW_ / 2);
    texH_ = std::max(1, texH_ / 2);
    created = g->createRenderTexture(vertexBuffer_, texW_, texH_, texCtx_);
  }
  if (!created) return false;
  g->createVertexData(quadBuffer_, quadPositions_, quadTexCoords_);
  return true;
}

void COvShapeDrawHighlighter::stitchPieces() {
  std::vector<OvPoint> v, t;
  for (size_t i = 0; i + 1 < clipRanges_.size(); i += 2) {
    const size_t first = clipRanges_[i], count = clipRanges_[i + 1];
    if (count == 0 || first + count > vertices_.size()) continue;
    if (!v.empty()) {  // two repeated vertices make the joining triangles empty
      v.push_back(v.back());
      t.push_back(t.back());
      v.push_back(vertices_[first]);
      t.push_back(texCoords_[first]);
    }
    v.insert(v.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(first),
             vertices_.begin() + static_cast<std::ptrdiff_t>(first + count));
    t.insert(t.end(), texCoords_.begin() + static_cast<std::ptrdiff_t>(first),
             texCoords_.begin() + static_cast<std::ptrdiff_t>(first + count));
  }
  vertices_.swap(v);
  texCoords_.swap(t);
  keepUploadedBelow(0);
}

bool COvShapeDrawHighlighter::prepareDraw(bool force) {
  if (!force && verticesValid_) return true;
  bool ok = false;
  bool growing = false;
  if (clipped_) {
    // An erased highlighter shows only its pieces, like every other stroke.
    ok = setupClippedVertex();
    if (ok) stitchPieces();
  } else if (vertices_.empty() || rebuild_) {
    ok = setupVertex();
  } else {
    ok = updateVertex();
    growing = true;
  }
  if (!ok || vertices_.empty()) return false;
  OvRectRgn needed;
  if (!neededRgn(needed)) {
    hasTarget_ = false;  // nothing of it in view: no pixels needed
    targetLayer_.reset();
  } else {
    if (!targetCovers(needed)) chooseTarget(needed, growing);
    setupTexVertex();
    if (hasTarget_ && frame_ != nullptr) renderTarget(*static_cast<IOvGraphicsDraw*>(frame_), growing);
  }
  rebuild_ = false;
  verticesValid_ = true;
  return true;
}

OvHighlighterLayer::Look COvShapeDrawHighlighter::targetLook(IOvGraphicsDraw& g) const {
  OvHighlighterLayer::Look look;
  look.backend = &g;
  look.width = texW_;
  look.height = texH_;
  look.target = {target_.left, target_.top, target_.right, target_.bottom, targetScale_.x, targetScale_.y};
  std::copy(model_.get(), model_.get() + 16, look.model.begin());
  std::copy(texCtx_.transform.get(), texCtx_.transform.get() + 16, look.transform.begin());
  look.color = {lineRGBA_.r, lineRGBA_.g, lineRGBA_.b, lineRGBA_.a};
  look.lineWidth = style_.lineWidth;
  return look;
}

void COvShapeDrawHighlighter::renderTarget(IOvGraphicsDraw& g, bool growing) {
  // Only a stroke growing in place keeps its target; snapshots draw theirs whole.
  const size_t settled = growing && liveLayer_ && g.getSkipSwap() == 0 ? settledVertexCount() : 0;
  if (settled > 0 && renderIncrement(g, settled)) return;
  if (!setupDraw()) {
    targetLayer_.reset();
    return;
  }
  g.updateVertexData(vertexBuffer_, vertices_, texCoords_, uploadFrom_);
  uploadFrom_ = vertices_.size();
  g.executeTextureDraw(texCtx_, vertexBuffer_, &lineRGBA_.r, static_cast<int>(vertices_.size()), style_.lineWidth,
                       model_.get());
  layerFrom_ = vertices_.size();
  if (settled > 0) {
    targetLayer_.drawnAnew(targetLook(g), vertices_, settled);
  } else {
    targetLayer_.reset();
  }
}

bool COvShapeDrawHighlighter::renderIncrement(IOvGraphicsDraw& g, size_t settled) {
  OvTextureUpdate update;
  if (!targetLayer_.plan(targetLook(g), vertices_, settled, layerFrom_, update)) return false;
  g.updateVertexData(vertexBuffer_, vertices_, texCoords_, uploadFrom_);
  uploadFrom_ = vertices_.size();
  if (!g.updateRenderTexture(texCtx_, vertexBuffer_, &lineRGBA_.r, style_.lineWidth, model_.get(), update)) {
    targetLayer_.reset();
    return false;
  }
  layerFrom_ = vertices_.size();
  return true;
}

void COvShapeDrawHighlighter::drawCells(IOvGraphicsDraw& g) {
  // Texture pixels to the quad's space: x runs from the target's left to its right, pixel rows from
  // its bottom to its top (texture v as in the quad); positions have y negated. Cells share edges
  // only, so no pixel is composited twice, and outside them the target is transparent.
  const float sx = (target_.right - target_.left) / static_cast<float>(texW_);
  const float sy = (target_.bottom - target_.top) / static_cast<float>(texH_);
  std::vector<OvPoint> positions, texCoords;
  for (const OvPixelRect& r : targetLayer_.areas()) {
    const float x0 = static_cast<float>(r.x), x1 = static_cast<float>(r.x + r.w);
    const float y0 = static_cast<float>(r.y), y1 = static_cast<float>(r.y + r.h);
    const OvPoint corners[4] = {{target_.left + x0 * sx, -(target_.bottom - y0 * sy)},
                                {target_.left + x1 * sx, -(target_.bottom - y0 * sy)},
                                {target_.left + x0 * sx, -(target_.bottom - y1 * sy)},
                                {target_.left + x1 * sx, -(target_.bottom - y1 * sy)}};
    const OvPoint uv[4] = {{x0 / static_cast<float>(texW_), y0 / static_cast<float>(texH_)},
                           {x1 / static_cast<float>(texW_), y0 / static_cast<float>(texH_)},
                           {x0 / static_cast<float>(texW_), y1 / static_cast<float>(texH_)},
                           {x1 / static_cast<float>(texW_), y1 / static_cast<float>(texH_)}};
    if (!positions.empty()) {  // two repeated vertices join the cells with triangles of no area
      positions.push_back(positions.back());
      texCoords.push_back(texCoords.back());
      positions.push_back(corners[0]);
      texCoords.push_back(uv[0]);
    }
    positions.insert(positions.end(), corners, corners + 4);
    texCoords.insert(texCoords.end(), uv, uv + 4);
  }
  if (positions.empty()) return;
  if (cellsBuffer_.vertexArray == 0) g.createVertexData(cellsBuffer_, positions, texCoords);
  g.setVertexData(cellsBuffer_, positions, texCoords);
  cellsBuffer_.texture = quadBuffer_.texture;
  g.drawImgTexture(cellsBuffer_, static_cast<int>(positions.size()), model_.get());
}

void COvShapeDrawHighlighter::drawTex(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::drawTex(frame);
  // The view moved past what the texture covers, or zoomed: render it again.
  OvRectRgn needed;
  if (verticesValid_ && neededRgn(needed) && !targetCovers(needed)) verticesValid_ = false;
  if (!prepareDraw(false) || frame_ == nullptr || !hasTarget_) return;
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  g->setVertexData(quadBuffer_, quadPositions_, quadTexCoords_);
  g->setTextureData(quadBuffer_, vertexBuffer_);
}

void COvShapeDrawHighlighter::draw(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::draw(frame);
  if (frame_ == nullptr || quadBuffer_.texture == 0 || !hasTarget_) return;
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  // A kept target is composited only where it can hold colour (the quad's texture coordinates
  // follow the pixel rows only in the GL's own read-back format).
  if (targetLayer_.active() && readbackFormat_ == 0) {
    drawCells(*g);
  } else {
    g->drawImgTexture(quadBuffer_, 4, model_.get());
  }
}

void COvShapeDrawHighlighter::clear(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::clear(frame);
  vertexBuffer_ = OvVertexBuffer{};
  hasTarget_ = false;
  targetLayer_.reset();
  if (frame == nullptr) return;
  auto* g = static_cast<IOvGraphicsDraw*>(frame);
  g->destroyVertexData(quadBuffer_);
  g->destroyTexture(quadBuffer_);
  cellsBuffer_.texture = 0;  // the target's, deleted above
  g->destroyVertexData(cellsBuffer_);
  g->teardownTextureDraw(texCtx_);
}
