/*
 * Builds a freehand stroke. Each point extends the path commands: the V0 and V1 formats smooth
 * them into cubic curves, and other formats keep straight segments. The flattened points_ follow
 * live, except while a whole list is being built. A stroke starts with beginPath (or updatePoints
 * with equal points, or the first addPoint) and ends with finishPath, which adds the final curve
 * and flattens everything anew. prepareDraw either rebuilds all vertices when rebuild_ is set or
 * only appends the new part, and while appending, draw may go through an OvStrokeLayer instead of
 * stroking every vertex.
 */
#include "shapes/COvShapeDrawPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shapes/OvHitTest.h"

namespace {

OvPoint mid(OvPoint a, OvPoint b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

// Truncation toward zero that stays defined for NaN, infinities and huge values.
int32_t truncToInt(float v) {
  // NaN is the only value not equal to itself; it maps to 0 instead of reaching an undefined cast.
  if (!(v == v)) return 0;
  constexpr float kMax = 2147483520.0f;  // largest float below 2^31
  return static_cast<int32_t>(std::clamp(v, -kMax, kMax));
}

}  // namespace

COvShapeDrawPath::COvShapeDrawPath() {
  style_.lineWidth = 1;
  style_.fillType = kOvFillNone;
}

COvShapeDrawPath::~COvShapeDrawPath() = default;

void COvShapeDrawPath::setStyle(const OvShapeObjStyle& style) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const uint32_t width = style.lineWidth == 0 ? 1 : style.lineWidth;
  // Width 0 is compared as 1. The stored fill is always none after this method, so any request
  // with another fill type also forces a full rebuild instead of an append.
  if (width != style_.lineWidth || style.fillType != style_.fillType) {
    verticesValid_ = false;
    rebuild_ = true;
  }
  COvShapeDrawBase::setStyle(style);
  style_.fillType = kOvFillNone;
}

void COvShapeDrawPath::beginPath(OvPoint s) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  moveTo(s);
  u_ = v_ = w_ = s;
  pointCount_ = 1;
  lastSegLen_ = 0;
  points_.clear();
  // paths_.back() is the moveTo just added, so the flattened points restart from the new start.
  appendLivePoints(paths_.back());
  verticesValid_ = false;
  rebuild_ = true;
}

void COvShapeDrawPath::finishPath() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  refineLastPoint();
  genPathPoint();
  verticesValid_ = false;
  rebuild_ = true;
}

void COvShapeDrawPath::updatePoints(OvPoint start, OvPoint end) {
  // Equal points start a stroke there; any other pair ends the current stroke, and neither point
  // is used.
  if (start.x == end.x && start.y == end.y) {
    beginPath(start);
  } else {
    finishPath();
  }
}

void COvShapeDrawPath::updatePoints(const std::vector<OvPoint>& points) {
  // An empty list leaves the current path untouched.
  if (points.empty()) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The flattened points depend only on the path commands, and finishPath makes them anew from all
  // of them; making them after every point as well (as a live stroke must) would be thrown away.
  buildingList_ = true;
  beginPath(points[0]);
  for (size_t i = 1; i < points.size(); ++i) addPoint(points[i]);
  buildingList_ = false;
  finishPath();
}

void COvShapeDrawPath::appendLivePoints(const OvPath& cmd) {
  if (!buildingList_) appendPathPoint(cmd);
}

void COvShapeDrawPath::genLivePoints() {
  if (!buildingList_) genPathPoint();
}

void COvShapeDrawPath::addPoint(OvPoint p) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A point with no path yet starts one instead of extending it.
  if (paths_.empty()) {
    beginPath(p);
    return;
  }
  switch (version_) {
    case kOvPointsFmtV0:
      addPointV0(p);
      break;
    case kOvPointsFmtV1:
      addPointV1(p);
      break;
    default:
      lineTo(p);  // straight segments: flattened when the path is finished
      break;
  }
}

void COvShapeDrawPath::addPointV0(OvPoint p) {
  // The second point becomes a straight line to v_. At the third point, stored in w_, a lone first
  // line turns into a curve with control v_. Later calls with pointCount_ 2 only re-point the
  // straight tail at the newest point, stored in w_.
  if (pointCount_ <= 2) {
    (pointCount_ == 1 ? v_ : w_) = p;
    ++pointCount_;
    const uint32_t last = paths_.back().type;
    if (last == kOvPathMoveTo) {
      lineTo(p);
      genLivePoints();
      rebuild_ = true;
    } else if (last == kOvPathLineTo) {
      paths_.pop_back();
      if (paths_.size() == 1) {
        bezierTo(p, v_);
        genLivePoints();
        rebuild_ = true;
      } else {
        if (points_.size() > 1) points_.pop_back();
        lineTo(p);
        appendLivePoints(paths_.back());
      }
    }
  } else {
    const uint32_t last = paths_.back().type;
    if (last == kOvPathLineTo) {
      paths_.pop_back();
      if (points_.size() > 1) points_.pop_back();
    } else if (last == kOvPathQuadTo) {
      paths_.pop_back();
      // A kOvPathQuadTo tail is dropped and the flattened points are cut back to the start, so the
      // stroke is flattened and tessellated anew.
      if (points_.empty()) points_.emplace_back();
      points_.resize(1);
      rebuild_ = true;
    }
    // The provisional tail gives way to a cubic from u_ to the midpoint of w_ and p, with controls
    // v_ and w_, followed by a new tail to p. For example, w_ = (10,0) and p = (20,10) end the
    // curve at (15,5), which is the next curve's start.
    const OvPoint m = mid(p, w_);
    bezierTo(m, v_, w_);
    appendLivePoints(paths_.back());
    u_ = m;
    v_ = p;
    pointCount_ = 2;
    lineTo(p);
    appendLivePoints(paths_.back());
  }
  closed_ = false;
  verticesValid_ = false;
}

void COvShapeDrawPath::addPointV1(OvPoint p) {
  // Integer halving: width 5 gives half 2. With butt caps, shorter steps are not drawn; the first
  // one is only kept in v_.
  const float half = static_cast<float>(style_.lineWidth / 2);
  const bool butt = lineCap_ == kOvCapButt;
  const OvPath& last = paths_.back();
  if (last.type == kOvPathMoveTo) {
    const OvPoint s = last.p;
    const float d = std::hypot(p.x - s.x, p.y - s.y);
    if (d == 0) return;  // a zero-length step carries no direction
    lastSegLen_ = d;
    if (butt && d < half) {
      v_ = p;
    } else {
      lineTo(p);
      w_ = p;
      v_ = u_;
      lastMid_ = mid(p, s);
      genLivePoints();
      rebuild_ = true;
    }
  } else {
    const float d = std::hypot(p.x - w_.x, p.y - w_.y);
    if (d == 0 || (butt && d < half)) return;
    // A stroke that so far is one straight segment loses it (and its flattened end) to the first
    // curve, which starts at the moveTo.
    if (last.type == kOvPathLineTo && paths_.size() == 2) {
      paths_.pop_back();
      if (points_.size() > 1) points_.pop_back();
    }
    // Both lengths are positive here (zero steps are skipped), so t is a proper ratio.
    const float t = lastSegLen_ / (d + lastSegLen_);
    lastSegLen_ = d;
    const OvPoint mPrev = lastMid_;
    const OvPoint mNew = mid(p, w_);
    lastMid_ = mNew;
    // k splits the line between the two midpoints in the ratio of the adjacent segment lengths,
    // and the controls lie 0.6 of each midpoint's offset from k away from w_. The two offsets
    // point in opposite directions, so the joint at w_ is smooth. For example, with start (0,0),
    // w_ (10,0) and p (10,10): t = 0.5, k = (7.5,2.5), cin = (8.5,-1.5) and cout = (11.5,1.5).
    const OvPoint k{mPrev.x + (mNew.x - mPrev.x) * t, mPrev.y + (mNew.y - mPrev.y) * t};
    const OvPoint cin{w_.x + (mPrev.x - k.x) * 0.6f, w_.y + (mPrev.y - k.y) * 0.6f};
    const OvPoint cout{w_.x + (mNew.x - k.x) * 0.6f, w_.y + (mNew.y - k.y) * 0.6f};
    v_ = cin;
    // The curve always ends one point behind, at w_; refineLastPoint adds the last one up to the
    // final point.
    bezierTo(w_, u_, cin);
    appendLivePoints(paths_.back());
    u_ = cout;
    w_ = p;
  }
  closed_ = false;
  verticesValid_ = false;
}

void COvShapeDrawPath::refineLastPoint() {
  if (paths_.empty()) return;
  if (version_ == kOvPointsFmtV0) {
    if (paths_.back().type == kOvPathCubicTo) paths_.back().p = v_;
    return;
  }
  if (version_ != kOvPointsFmtV1) return;
  const uint32_t last = paths_.back().type;
  // A lone straight segment stays as it is. A stroke with no segment (one point, or one butt step
  // too short to draw) ends in a curve from the start to v_, with both controls there.
  if (paths_.size() <= 2 && last == kOvPathLineTo) return;
  if (paths_.size() <= 2 && last == kOvPathMoveTo) {
    u_ = v_;
    w_ = v_;
  }
  bezierTo(w_, u_, w_);
  genPathPoint();
  closed_ = false;
  verticesValid_ = false;
  rebuild_ = true;
}

bool COvShapeDrawPath::updateVertex() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // This extends the existing vertices instead of rebuilding them and reports false when none
  // result.
  appendStroke(fringe_);
  return !vertices_.empty();
}

bool COvShapeDrawPath::prepareDraw(bool force) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!force && verticesValid_) return true;
  bool ok = false;
  // growing_ is true only when vertices were appended to, which is what lets draw use the layer.
  // Clipping, a pending rebuild or no vertices yet force a full setup.
  growing_ = false;
  if (clipped_) {
    ok = setupClippedVertex();
  } else if (vertices_.empty() || rebuild_) {
    ok = setupVertex();
  } else {
    ok = updateVertex();
    growing_ = true;
  }
  if (!ok || vertices_.empty()) return false;
  // rebuild_ is cleared only after a successful setup, so a failed one is tried again on the next
  // pass.
  rebuild_ = false;
  return uploadChangedVertices();
}

void COvShapeDrawPath::draw(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::draw(frame);
  if (!prepareDraw(false) || frame_ == nullptr) return;
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  if (drawThroughLayer(*g)) return;
  drawStroke(false);
}

void COvShapeDrawPath::setLiveLayer(bool on) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  liveLayer_ = on;
}

OvStrokeLayer::Look COvShapeDrawPath::layerLook(IOvGraphicsDraw& g) const {
  OvStrokeLayer::Look look;
  look.backend = &g;
  int viewport[4] = {0, 0, 0, 0};
  g.getViewport(viewport);
  // The layer gets the viewport size only for a viewport at the origin; otherwise the size stays 0
  // and drawThroughLayer strokes directly.
  look.viewportW = viewport[0] == 0 && viewport[1] == 0 ? viewport[2] : 0;
  look.viewportH = viewport[0] == 0 && viewport[1] == 0 ? viewport[3] : 0;
  if (context_ != nullptr) {
    const OvRenderContext& c = *context_;
    look.view = {c.viewSize.width, c.viewSize.height, c.viewOffset.x, c.viewOffset.y, c.scale.x, c.scale.y};
    look.boardWidth = context_->boardWidth;
    look.hflip = context_->hflip;
  }
  std::copy(model_.get(), model_.get() + 16, look.model.begin());
  look.color = {lineRGBA_.r, lineRGBA_.g, lineRGBA_.b, lineRGBA_.a};
  look.width = style_.lineWidth;
  return look;
}

bool COvShapeDrawPath::drawThroughLayer(IOvGraphicsDraw& g) {
  const size_t settled = settledVertexCount();
  if (!liveLayer_ || !growing_ || clipped_ || settled == 0) {
    // A stroke that stopped growing is drawn directly; its layer is given back.
    if (layer_.active()) layer_.release(g);
    return false;
  }
  // Snapshots draw into targets of their own size: directly, leaving the layer for the view.
  if (g.getSkipSwap() != 0) return false;
  const OvStrokeLayer::Look look = layerLook(g);
  if (look.viewportW <= 0 || look.viewportH <= 0) return false;
  if (!layer_.draw(g, vertexBuffer_, vertices_, look, settled, layerFrom_, model_.get())) return false;
  // The next layer draw starts from the vertices added after this call.
  layerFrom_ = vertices_.size();
  return true;
}

void COvShapeDrawPath::clear(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The layer is given back before the base clears, but only when a frame is passed.
  if (frame != nullptr) layer_.release(*static_cast<IOvGraphicsDraw*>(frame));
  growing_ = false;
  COvShapeDrawBase::clear(frame);
}

void COvShapeDrawPath::setShapeRect(const OvRectRgn& rgn) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  shapeRgn_ = rgn;
}

OvRectRgnInt COvShapeDrawPath::paddedRgn() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A wide stroke reaches half its width beyond its points; 15 units cover narrow ones.
  const float pad = std::max(15.0f, static_cast<float>(style_.lineWidth) * 0.5f + 1.0f);
  // For example, width 40 pads by 21 and width 20 by the minimum 15. Truncation toward zero can
  // move an edge inward by under one unit: a left edge of -15.7 becomes -15.
  return {truncToInt(shapeRgn_.left - pad), truncToInt(shapeRgn_.top - pad), truncToInt(shapeRgn_.right + pad),
          truncToInt(shapeRgn_.bottom + pad)};
}

bool COvShapeDrawPath::onShape(OvPoint p, float tolerance) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Hit tests use the flattened points_, not the path commands.
  return ovhit::nearPolyline(points_, p, tolerance);
}

bool COvShapeDrawPath::crossShape(OvPoint a, OvPoint b) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return ovhit::crossPolyline(points_, a, b);
}
