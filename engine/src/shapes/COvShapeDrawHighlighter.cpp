#include "shapes/COvShapeDrawHighlighter.h"

#include <algorithm>
#include <cmath>

namespace {
int toTextureSize(float v) {
  if (!(v > 0)) return 0;
  return static_cast<int>(std::min(v, 65536.0f));  // the backend refuses what the GL cannot hold
}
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

bool COvShapeDrawHighlighter::setupTexVertex() {
  quadPositions_.clear();
  quadTexCoords_.clear();
  if (frame_ != nullptr) readbackFormat_ = static_cast<IOvGraphicsDraw*>(frame_)->getReadbackFormat();
  const OvRectRgnInt r = paddedRgn();
  const auto l = static_cast<float>(r.left), t = static_cast<float>(r.top);
  const auto rr = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
  if (readbackFormat_ == 1 || readbackFormat_ == 2) {
    addTexPoint(l, b, 0, 1);
    addTexPoint(rr, b, 1, 1);
    addTexPoint(l, t, 0, 0);
    addTexPoint(rr, t, 1, 0);
  } else {
    addTexPoint(l, t, 0, 1);
    addTexPoint(rr, t, 1, 1);
    addTexPoint(l, b, 0, 0);
    addTexPoint(rr, b, 1, 0);
  }
  return true;
}

bool COvShapeDrawHighlighter::setupDraw() {
  COvShapeDrawBase::setupDraw();
  if (frame_ == nullptr) return false;
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  const OvRectRgnInt r = paddedRgn();
  const OvPoint scale = context_ != nullptr ? context_->scale : OvPoint{1, 1};
  // Board vertices (y negated) -> pixels of the padded region. No mirroring here: the texture
  // holds the stroke as on the board and the main pass mirrors the quad together with the rest.
  OvMat4 m;
  m.setIdentity();
  m.translate(-static_cast<float>(r.left), static_cast<float>(r.top), 0);
  m.scale(scale.x, scale.y, 1);
  texCtx_.viewTrans = m;
  texCtx_.viewTrans.transpose();
  const float w = scale.x * static_cast<float>(r.right - r.left);
  const float h = scale.y * static_cast<float>(r.bottom - r.top);
  m.translate(-0.5f * w, 0.5f * h, 0);
  m.scale(2.0f / w, 2.0f / h, 1);
  m.transpose();
  texCtx_.transform = m;
  texW_ = toTextureSize(w);
  texH_ = toTextureSize(h);
  if (!g->createRenderTexture(vertexBuffer_, texW_, texH_, texCtx_)) return false;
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
}

bool COvShapeDrawHighlighter::prepareDraw(bool force) {
  if (!force && verticesValid_) return true;
  bool ok = false;
  if (clipped_) {
    // An erased highlighter shows only its pieces, like every other stroke.
    ok = setupClippedVertex();
    if (ok) stitchPieces();
  } else if (vertices_.empty() || rebuild_) {
    ok = setupVertex();
  } else {
    ok = updateVertex();
  }
  if (!ok || vertices_.empty()) return false;
  setupTexVertex();
  const bool target = setupDraw();
  if (frame_ != nullptr && target) {
    auto* g = static_cast<IOvGraphicsDraw*>(frame_);
    g->setVertexData(vertexBuffer_, vertices_, texCoords_);
    g->executeTextureDraw(texCtx_, vertexBuffer_, &lineRGBA_.r, static_cast<int>(vertices_.size()),
                          style_.lineWidth, model_.get());
  }
  rebuild_ = false;
  verticesValid_ = true;
  return true;
}

void COvShapeDrawHighlighter::drawTex(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::drawTex(frame);
  if (!prepareDraw(false) || frame_ == nullptr) return;
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  g->setVertexData(quadBuffer_, quadPositions_, quadTexCoords_);
  g->setTextureData(quadBuffer_, vertexBuffer_);
}

void COvShapeDrawHighlighter::draw(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::draw(frame);
  if (frame_ == nullptr || quadBuffer_.texture == 0) return;
  static_cast<IOvGraphicsDraw*>(frame_)->drawImgTexture(quadBuffer_, 4, model_.get());
}

void COvShapeDrawHighlighter::clear(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::clear(frame);
  vertexBuffer_ = OvVertexBuffer{};
  if (frame == nullptr) return;
  auto* g = static_cast<IOvGraphicsDraw*>(frame);
  g->destroyVertexData(quadBuffer_);
  g->destroyTexture(quadBuffer_);
  g->teardownTextureDraw(texCtx_);
}
