// Drawer state, path commands and flattening of path commands into path points.
#include "drawing/COvShapeDrawBase.h"

#include <algorithm>
#include <cmath>

namespace {
// The flags that joinAt clears and sets again on every call; kOvPtCorner and the piece flags are
// not among them.
constexpr uint8_t kJoinFlags = kOvPtLeft | kOvPtBevel | kOvPtInnerBevel;
// Deepest subdivision level that tesselateBezier still handles: a call at a deeper level returns
// without adding any point.
constexpr int kMaxFlattenLevel = 10;
}  // namespace

COvShapeDrawBase::COvShapeDrawBase() { model_.setIdentity(); }

// Takes the lock so that no other holder of mutex_ is using the lists while they are emptied.
COvShapeDrawBase::~COvShapeDrawBase() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  paths_.clear();
  points_.clear();
  vertices_.clear();
}

// Only stores the backend; frame_ is later cast to IOvGraphicsDraw by setupDraw, the upload
// methods and drawStroke.
void COvShapeDrawBase::draw(void* frame) { frame_ = frame; }
void COvShapeDrawBase::drawTex(void* frame) { frame_ = frame; }

void COvShapeDrawBase::clear(void* frame) {
  frame_ = frame;
  // The backend buffer is released before the lock is taken, and only when a backend is given.
  if (frame_ != nullptr) static_cast<IOvGraphicsDraw*>(frame_)->destroyVertexData(vertexBuffer_);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Swapping with empty vectors releases their capacity, which clear() alone would keep.
  std::vector<OvPoint>().swap(vertices_);
  std::vector<OvPoint>().swap(texCoords_);
  keepUploadedBelow(0);
  endCapCount_ = 0;
  // Marks the vertices stale so that the next draw builds them again.
  verticesValid_ = false;
}

void COvShapeDrawBase::setStyle(const OvShapeObjStyle& style) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  style_ = style;
  // A width of 0 would make joinParams divide by zero, so it becomes 1.
  if (style_.lineWidth == 0) style_.lineWidth = 1;
  lineRGBA_ = style.lineColor;
  fillRGBA_ = style.fillColor;
}

void COvShapeDrawBase::getStyle(OvShapeObjStyle& style) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  style = style_;
}

void COvShapeDrawBase::setContext(OvRenderContext* context) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  context_ = context;
  verticesValid_ = false;
  // An anti-aliased context gets a fringe of one unit; any other context, or none, gets no fringe.
  fringe_ = (context_ != nullptr && context_->antiAlias) ? 1.0f : 0.0f;
}

void COvShapeDrawBase::updatePoints(OvPoint, OvPoint) {}
void COvShapeDrawBase::updatePoints(const std::vector<OvPoint>&) {}
void COvShapeDrawBase::addPoint(OvPoint) {}

void COvShapeDrawBase::setRotWithFlip(uint32_t degrees, bool vflip, bool hflip) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Degrees to radians, e.g. 90 gives about 1.5708; the flips and angle change the geometry, so
  // the vertices are marked stale.
  rotation_ = static_cast<float>(degrees) * 3.1415927f / 180.0f;
  vflip_ = vflip;
  hflip_ = hflip;
  verticesValid_ = false;
}

void COvShapeDrawBase::setImgData(std::shared_ptr<orvane::IOrvaneImage>) {}
void COvShapeDrawBase::setTextData(const char*, size_t) {}
void COvShapeDrawBase::setTextFormat(const OvTextFormat&) {}
void COvShapeDrawBase::getTextFormat(OvTextFormat&) {}
void COvShapeDrawBase::setTextInfo(const OvTextInfo&) {}
void COvShapeDrawBase::getTextInfo(OvTextInfo&) {}
void COvShapeDrawBase::setVersion(OvPointsFmtVersion version) { version_ = version; }
void COvShapeDrawBase::setNotifier(COvShapeDrawNotifier* notifier) { notifier_ = notifier; }
void COvShapeDrawBase::setShapeRect(const OvRectRgn&) {}

bool COvShapeDrawBase::closed() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return closed_;
}

bool COvShapeDrawBase::clipped() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return clipped_;
}

void COvShapeDrawBase::prepareColor(const OvColor& line, const OvColor& fill) {
  lineRGBA_ = line;
  fillRGBA_ = fill;
}

bool COvShapeDrawBase::setupDraw() {
  if (frame_ == nullptr) return false;
  // Returns false without a backend; otherwise the backend's result for this shape's buffer and
  // vertex lists.
  return static_cast<IOvGraphicsDraw*>(frame_)->createVertexData(vertexBuffer_, vertices_, texCoords_);
}

// ---- path commands ----

void COvShapeDrawBase::moveTo(OvPoint p) {
  // A moveTo discards all earlier commands, so the command list always holds a single subpath.
  paths_.clear();
  paths_.push_back({kOvPathMoveTo, p, {}, {}});
}

void COvShapeDrawBase::lineTo(OvPoint p) { paths_.push_back({kOvPathLineTo, p, {}, {}}); }

void COvShapeDrawBase::bezierTo(OvPoint p, OvPoint c) { paths_.push_back({kOvPathQuadTo, p, c, {}}); }

void COvShapeDrawBase::bezierTo(OvPoint p, OvPoint c1, OvPoint c2) {
  paths_.push_back({kOvPathCubicTo, p, c1, c2});
}

void COvShapeDrawBase::closePath() { paths_.push_back({kOvPathClose, {}, {}, {}}); }

// ---- tolerances ----

float COvShapeDrawBase::distTolerance() const {
  // A missing context or a tessScale of 0 counts as 1; e.g. tessScale 4 gives 0.0025, so finer
  // scales merge fewer points.
  const uint32_t s = (context_ != nullptr && context_->tessScale != 0) ? context_->tessScale : 1;
  return 0.01f / static_cast<float>(s);
}

float COvShapeDrawBase::tessTolerance() const {
  const uint32_t s = (context_ != nullptr && context_->tessScale != 0) ? context_->tessScale : 1;
  // Squared flatness bound used by tesselateBezier: 0.25 allows a control point about 0.5 units
  // off the chord.
  return 0.25f / static_cast<float>(s);
}

// ---- flattening ----

void COvShapeDrawBase::addPathPoint(float x, float y, uint8_t flags) {
  if (!points_.empty()) {
    OvPathPoint& last = points_.back();
    const float dx = x - last.x;
    const float dy = y - last.y;
    const float tol = distTolerance();
    // A point within distTolerance of the last one is dropped and the last point becomes a corner;
    // e.g. (0.005, 0.005) after (0, 0) gives 0.00005 <= 0.0001 and is merged.
    if (dx * dx + dy * dy <= tol * tol) {
      last.flags |= kOvPtCorner;
      return;
    }
  }
  OvPathPoint p;
  p.x = x;
  p.y = y;
  p.flags = flags;
  points_.push_back(p);
}

void COvShapeDrawBase::tesselateBezier(float x1, float y1, float cx, float cy, float x2, float y2,
                                       int level, uint8_t flags) {
  if (level > kMaxFlattenLevel) return;
  const float abx = x2 - x1, aby = y2 - y1;
  // Cross product of (control - end) with the chord: its square over the chord's squared length is
  // the control point's squared distance from the chord line.
  const float cr = (cx - x2) * aby - (cy - y2) * abx;
  const bool between = (cx - x1) * (cx - x2) <= 0 && (cy - y1) * (cy - y2) <= 0;
  // Flat when that distance is under the tolerance and the control lies within the endpoints' box;
  // e.g. (0,0), (1,1), (2,0): cr squared is 4 against 0.25 * 4 = 1, so it is split at (1, 0.5).
  if (tessTolerance() * (abx * abx + aby * aby) > cr * cr && between) {
    addPathPoint(x2, y2, flags);
    return;
  }
  const float x12 = (x1 + cx) * 0.5f, y12 = (y1 + cy) * 0.5f;
  const float x23 = (cx + x2) * 0.5f, y23 = (cy + y2) * 0.5f;
  const float mx = (x12 + x23) * 0.5f, my = (y12 + y23) * 0.5f;
  // The first half's end is an inner point (flags 0); only the curve's final endpoint gets the
  // caller's flags.
  tesselateBezier(x1, y1, x12, y12, mx, my, level + 1, 0);
  tesselateBezier(mx, my, x23, y23, x2, y2, level + 1, flags);
}

void COvShapeDrawBase::tesselateBezier(float x1, float y1, float c1x, float c1y, float c2x, float c2y,
                                       float x2, float y2, int level, uint8_t flags) {
  if (level > kMaxFlattenLevel) return;
  const float abx = x2 - x1, aby = y2 - y1;
  const float d1 = std::fabs((c1x - x2) * aby - (c1y - y2) * abx);
  const float d2 = std::fabs((c2x - x2) * aby - (c2y - y2) * abx);
  // Flat when both control points' summed distances from the chord stay under the tolerance;
  // unlike the quadratic case there is no box test.
  if (tessTolerance() * (abx * abx + aby * aby) > (d1 + d2) * (d1 + d2)) {
    addPathPoint(x2, y2, flags);
    return;
  }
  const float x12 = (x1 + c1x) * 0.5f, y12 = (y1 + c1y) * 0.5f;
  const float x23 = (c1x + c2x) * 0.5f, y23 = (c1y + c2y) * 0.5f;
  const float x34 = (c2x + x2) * 0.5f, y34 = (c2y + y2) * 0.5f;
  const float x123 = (x12 + x23) * 0.5f, y123 = (y12 + y23) * 0.5f;
  const float x234 = (x23 + x34) * 0.5f, y234 = (y23 + y34) * 0.5f;
  const float mx = (x123 + x234) * 0.5f, my = (y123 + y234) * 0.5f;
  tesselateBezier(x1, y1, x12, y12, x123, y123, mx, my, level + 1, 0);
  tesselateBezier(mx, my, x234, y234, x34, y34, x2, y2, level + 1, flags);
}

void COvShapeDrawBase::convertPathToPoint(const OvPath& cmd) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  switch (cmd.type) {
    case kOvPathMoveTo:
      // A moveTo starts the point list again and reopens the path.
      points_.clear();
      closed_ = false;
      addPathPoint(cmd.p.x, cmd.p.y, kOvPtCorner);
      break;
    case kOvPathLineTo:
      addPathPoint(cmd.p.x, cmd.p.y, kOvPtCorner);
      break;
    case kOvPathQuadTo:
      // With no earlier point there is no curve start, so only the endpoint is kept.
      if (points_.empty()) {
        addPathPoint(cmd.p.x, cmd.p.y, kOvPtCorner);
      } else {
        const OvPathPoint a = points_.back();
        tesselateBezier(a.x, a.y, cmd.c1.x, cmd.c1.y, cmd.p.x, cmd.p.y, 0, kOvPtCorner);
      }
      break;
    case kOvPathCubicTo:
      if (points_.empty()) {
        addPathPoint(cmd.p.x, cmd.p.y, kOvPtCorner);
      } else {
        const OvPathPoint a = points_.back();
        tesselateBezier(a.x, a.y, cmd.c1.x, cmd.c1.y, cmd.c2.x, cmd.c2.y, cmd.p.x, cmd.p.y, 0,
                        kOvPtCorner);
      }
      break;
    case kOvPathClose:
      // Closing only sets the flag; no point is added to return to the start.
      closed_ = true;
      break;
    default:
      break;
  }
}

void COvShapeDrawBase::calculateDirection(OvPathPoint* p0, OvPathPoint* p1) {
  p0->dx = p1->x - p0->x;
  p0->dy = p1->y - p0->y;
  p0->len = std::sqrt(p0->dx * p0->dx + p0->dy * p0->dy);
  // Segments of near-zero length keep their raw, unnormalised direction.
  if (p0->len > 1e-6f) {
    p0->dx /= p0->len;
    p0->dy /= p0->len;
  }
}

// Join extrusion of p1 from its predecessor's and its own direction: the mean of both left
// normals, scaled by 1/d^2 (at most 600).
void COvShapeDrawBase::calculateNormLine(OvPathPoint* p0, OvPathPoint* p1) {
  p1->dmx = (p0->dy + p1->dy) * 0.5f;
  p1->dmy = (-p0->dx - p1->dx) * 0.5f;
  const float d2 = p1->dmx * p1->dmx + p1->dmy * p1->dmy;
  if (d2 > 1e-6f) {
    // The cap bounds the extrusion when the two directions nearly reverse; e.g. (1,0) then (0,1)
    // gives (0.5,-0.5), d2 = 0.5, scaled to (1,-1).
    const float s = std::min(1.0f / d2, 600.0f);
    p1->dmx *= s;
    p1->dmy *= s;
  }
}

void COvShapeDrawBase::computeDirections(std::vector<OvPathPoint>& list, size_t from) {
  const size_t n = list.size();
  // The modulo makes the last point's direction lead back to the first point, as for a closed
  // outline.
  for (size_t i = from; i < n; ++i) calculateDirection(&list[i], &list[(i + 1) % n]);
}

void COvShapeDrawBase::joinParams(float& iw, float& miterLimit) {
  // Colour fills use fixed join settings and also set lineJoin_ to 4; strokes use 2 / lineWidth,
  // e.g. 0.5 for width 4.
  if (style_.fillType == kOvFillColor) {
    iw = 2.0f;
    miterLimit = 2.4f;
    lineJoin_ = 4;
  } else {
    iw = 1.0f / (static_cast<float>(style_.lineWidth) * 0.5f);
    miterLimit = 10.0f;
  }
}

void COvShapeDrawBase::joinAt(std::vector<OvPathPoint>& list, size_t index, float iw, float miterLimit) {
  OvPathPoint& p1 = list[index];
  // Point 0's predecessor is the last point, so joins wrap around the list.
  OvPathPoint& p0 = list[index == 0 ? list.size() - 1 : index - 1];
  const float mx = (p0.dy + p1.dy) * 0.5f;
  const float my = (-p0.dx - p1.dx) * 0.5f;
  // The mean normal's squared length before calculateNormLine scales it: 1 for a straight run, 0.5
  // for a right angle, near 0 for a reversal.
  const float d2 = mx * mx + my * my;
  calculateNormLine(&p0, &p1);
  // Join flags are recomputed from scratch so that a point whose successor changed (a growing
  // stroke) ends up exactly as after a full rebuild.
  p1.flags &= static_cast<uint8_t>(~kJoinFlags);
  // Set when the turn from p0's direction to p1's has a positive cross product.
  if (p1.dx * p0.dy - p0.dx * p1.dy > 0) p1.flags |= kOvPtLeft;
  const float limit = std::max(iw * std::min(p0.len, p1.len), 1.01f);
  // Inner bevel when the extrusion is long for the shorter segment; e.g. width 4, lengths 10 and
  // 2: limit max(1, 1.01) = 1.01, and 0.5 * 1.02 < 1 at a right angle.
  if (d2 * limit * limit < 1.0f) p1.flags |= kOvPtInnerBevel;
  // Only corners bevel: when the miter exceeds miterLimit or lineJoin_ is 1 or 3; a right angle
  // with limit 10 gives 50, no bevel.
  if ((p1.flags & kOvPtCorner) && (d2 * miterLimit * miterLimit < 1.0f || lineJoin_ == 1 || lineJoin_ == 3))
    p1.flags |= kOvPtBevel;
}

void COvShapeDrawBase::calculateJoin(std::vector<OvPathPoint>& list) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (list.empty()) return;
  float iw = 0, miterLimit = 0;
  joinParams(iw, miterLimit);
  for (size_t i = 0; i < list.size(); ++i) joinAt(list, i, iw, miterLimit);
}

void COvShapeDrawBase::genPathPoint() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  points_.clear();
  closed_ = false;
  for (const OvPath& cmd : paths_) convertPathToPoint(cmd);
  // Fewer than two points get no directions, joins or piece flags.
  if (points_.size() < 2) return;
  const OvPathPoint& first = points_.front();
  const OvPathPoint& last = points_.back();
  const float dx = last.x - first.x, dy = last.y - first.y;
  const float tol = distTolerance();
  // An end within tolerance of the start closes the path and drops the duplicate end point.
  if (dx * dx + dy * dy <= tol * tol) {
    points_.pop_back();
    closed_ = true;
  }
  computeDirections(points_, 0);
  calculateJoin(points_);
  // Only open paths get start and end markers.
  if (!closed_) {
    points_.front().flags |= kOvPtPieceStart;
    points_.back().flags |= kOvPtPieceEnd;
  }
}

void COvShapeDrawBase::appendPathPoint(const OvPath& cmd) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The old last point is about to stop being the last one.
  if (!points_.empty()) points_.back().flags &= static_cast<uint8_t>(~kOvPtPieceEnd);
  // An empty list or a moveTo needs every point rebuilt, as genPathPoint would, except that no
  // closing check is made.
  const bool restart = points_.empty() || cmd.type == kOvPathMoveTo;
  const size_t oldLast = points_.empty() ? 0 : points_.size() - 1;
  convertPathToPoint(cmd);
  if (points_.empty()) return;
  points_.back().flags |= kOvPtPieceEnd;
  const size_t n = points_.size();
  if (n < 2) return;
  if (!closed_) points_.front().flags |= kOvPtPieceStart;
  float iw = 0, miterLimit = 0;
  joinParams(iw, miterLimit);
  if (restart) {
    computeDirections(points_, 0);
    for (size_t i = 0; i < n; ++i) joinAt(points_, i, iw, miterLimit);
    return;
  }
  // Only the tail changed: the old last point now leads to a new successor, the new points are
  // new, and the first point's predecessor is the new last point.
  computeDirections(points_, oldLast);
  // Point 0's join depends on its predecessor, which is now the new last point.
  joinAt(points_, 0, iw, miterLimit);
  // oldLast's direction changed, so joins from oldLast on are redone; starting at 1 avoids joining
  // point 0 twice.
  for (size_t i = std::max<size_t>(oldLast, 1); i < n; ++i) joinAt(points_, i, iw, miterLimit);
}

bool COvShapeDrawBase::uploadVertices() {
  setupDraw();
  if (frame_ != nullptr) {
    static_cast<IOvGraphicsDraw*>(frame_)->setVertexData(vertexBuffer_, vertices_, texCoords_);
    // uploadFrom_ records how many vertices the backend holds, so uploadChangedVertices sends only
    // those after it.
    uploadFrom_ = vertices_.size();
  }
  // Reports success and marks the vertices valid even when there is no backend to upload to.
  verticesValid_ = true;
  return true;
}

bool COvShapeDrawBase::uploadChangedVertices() {
  setupDraw();
  if (frame_ != nullptr) {
    static_cast<IOvGraphicsDraw*>(frame_)->updateVertexData(vertexBuffer_, vertices_, texCoords_, uploadFrom_);
    uploadFrom_ = vertices_.size();
  }
  verticesValid_ = true;
  return true;
}

void COvShapeDrawBase::drawStroke(bool withFill) {
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  const int count = static_cast<int>(vertices_.size());
  // Clipped drawing takes precedence over the fill and uses clipRanges_; frame_ must have been set
  // by draw or drawTex.
  if (clipped_) {
    g->drawVertexDataSegments(vertexBuffer_, &lineRGBA_.r, count, style_.lineWidth, clipRanges_);
  } else if (withFill) {
    // The first strokeStart_ vertices are the fill and the rest are the stroke; e.g. 100 vertices
    // with strokeStart_ 40 draw 60 stroke vertices.
    const int fill = static_cast<int>(strokeStart_);
    g->drawVertexData(vertexBuffer_, &lineRGBA_.r, count - fill, style_.lineWidth, &fillRGBA_.r, fill,
                      style_.fillType, model_.get());
  } else {
    g->drawVertexData(vertexBuffer_, &lineRGBA_.r, count, style_.lineWidth, model_.get());
  }
}
