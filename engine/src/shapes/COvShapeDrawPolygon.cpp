/*
 * Builds a polygon's path commands as points arrive and turns them into vertex data for drawing.
 * After each added or moved end point a closing check runs: when the last command lands on the
 * first point, it is replaced by a close command. Vertex data is rebuilt lazily. Start and end
 * point updates and width or fill changes clear verticesValid_, and prepareDraw regenerates and
 * uploads only then, or when forced. draw uses a segmented outline draw for clipped outline
 * polygons. Otherwise it splits the vertex count at strokeStart_ into fill and stroke parts.
 */
#include "shapes/COvShapeDrawPolygon.h"

COvShapeDrawPolygon::~COvShapeDrawPolygon() = default;

bool COvShapeDrawPolygon::lastOnFirst() const {
  // A single command is only the start moveTo and cannot close. The squared-distance bound of
  // 1e-20 accepts only practically exact coincidence: first (3,4) and last (3,4) give 0 and close.
  if (paths_.size() < 2) return false;
  const OvPoint a = paths_.front().p, b = paths_.back().p;
  const float dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy <= 1e-20f;
}

void COvShapeDrawPolygon::applyClosingRule() {
  // Skipped when the path already ends in a close command, so repeated checks never pop a real
  // edge. The lineTo onto the first point is dropped and the close command takes its place.
  if (paths_.size() > 1 && paths_.back().type != kOvPathClose && lastOnFirst()) {
    paths_.pop_back();
    closePath();
  }
}

void COvShapeDrawPolygon::updateStartPoints(OvPoint p) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // moveTo and lineTo to the same point leave a zero-length rubber-band segment for
  // updateEndPoints to replace.
  vertices_.clear();
  texCoords_.clear();
  moveTo(p);
  lineTo(p);
  genPathPoint();
  closed_ = false;
  verticesValid_ = false;
}

void COvShapeDrawPolygon::addPoint(OvPoint p) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (paths_.empty()) {
    updateStartPoints(p);
    return;
  }
  // Adding to a closed outline reopens it. The close command becomes an explicit edge back to the
  // first point, so that edge stays an ordinary segment and the new point continues from the first
  // point.
  if (paths_.back().type == kOvPathClose) {
    paths_.pop_back();
    lineTo(paths_.front().p);
    closed_ = false;
  }
  lineTo(p);
  applyClosingRule();
}

void COvShapeDrawPolygon::updateEndPoints(OvPoint p) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (paths_.empty()) {
    updateStartPoints(p);
    return;
  }
  // Replaces the rubber-band command but keeps a lone moveTo. When the outline was closed, this
  // pops the close command, and the check below closes it again only if p is still on the first
  // point.
  if (paths_.size() > 1) paths_.pop_back();
  lineTo(p);
  applyClosingRule();
  genPathPoint();
  verticesValid_ = false;
}

bool COvShapeDrawPolygon::readyToClose() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return lastOnFirst();
}

void COvShapeDrawPolygon::setStyle(const OvShapeObjStyle& style) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A zero width is compared as 1. Colour changes don't invalidate vertices because draw passes
  // the colours separately.
  const uint32_t width = style.lineWidth == 0 ? 1 : style.lineWidth;
  if (width != style_.lineWidth || style.fillType != style_.fillType) verticesValid_ = false;
  COvShapeDrawBase::setStyle(style);
}

bool COvShapeDrawPolygon::setupVertex() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  vertices_.clear();
  texCoords_.clear();
  expandedCount_ = 0;
  // An open polygon is only stroked, whatever its fill type. With fill and border, fill vertices
  // come first and strokeStart_ marks where the stroke vertices begin. Fill types not listed leave
  // no vertices, so the method returns false.
  if (style_.fillType == kOvFillNone || !closed_) {
    strokeStart_ = 0;
    expandStroke(fringe_);
  } else if (style_.fillType == kOvFillColorBorder) {
    expandFill(0);
    strokeStart_ = vertices_.size();
    expandStroke(fringe_);
  } else if (style_.fillType == kOvFillColor) {
    expandFill(fringe_);
  }
  return !vertices_.empty();
}

bool COvShapeDrawPolygon::prepareDraw(bool force) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Cached vertices are reused unless a rebuild is forced.
  if (!force && verticesValid_) return true;
  // An erased outline polygon shows its remaining pieces (a filled one is never erased).
  const bool ok = clipped_ && style_.fillType == kOvFillNone ? setupClippedVertex() : setupVertex();
  if (!ok || vertices_.empty()) return false;
  return uploadVertices();
}

void COvShapeDrawPolygon::draw(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::draw(frame);
  if (!prepareDraw(false) || frame_ == nullptr) return;
  auto* g = static_cast<IOvGraphicsDraw*>(frame_);
  const int count = static_cast<int>(vertices_.size());
  if (clipped_ && style_.fillType == kOvFillNone) {
    g->drawVertexDataSegments(vertexBuffer_, &lineRGBA_.r, count, style_.lineWidth, clipRanges_);
    return;
  }
  // strokeStart_ is the fill vertex count. With 120 fill and 80 stroke vertices, fill is 120 and
  // the stroke count is 200 - 120 = 80. An outline-only polygon has strokeStart_ 0, so all
  // vertices are stroke.
  const int fill = static_cast<int>(strokeStart_);
  g->drawVertexDataPolygon(vertexBuffer_, closed_, &lineRGBA_.r, count - fill, style_.lineWidth, &fillRGBA_.r, fill,
                           style_.fillType, model_.get());
}
