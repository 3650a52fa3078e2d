/*
 * Implements the state every shape kind inherits: identity, points and region in board
 * coordinates, flags, rotation and flips, order bookkeeping, and mapping between board and view
 * through the render context. Hit tests, corner drags and clipWhole take view points and convert
 * them to board before touching points_ or rgn_. Style, clip pieces and drawing are forwarded to
 * the owned drawer, and updated() tells the context's sink which area changed. Records are applied
 * and read part by part, gated by their flags.
 */
#include "shapes/COvShapeBase.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <utility>

#include "foundation/LogMessage.h"
#include "shapes/IOvShapeObjSink.h"
#include "shapes/OvHitTest.h"

COvShapeBase::COvShapeBase(OvShapeID id, std::string pageId, orvane::UserID user)
    : shapeId_(std::move(id)), pageId_(std::move(pageId)), user_(std::move(user)) {}

COvShapeBase::~COvShapeBase() = default;

void COvShapeBase::setDrawer(std::unique_ptr<COvShapeDrawBase> drawer) {
  drawer_ = std::move(drawer);
  // A drawer installed after the context was set gets it at once; otherwise setContext passes it
  // on later.
  if (drawer_ && context_ != nullptr) drawer_->setContext(context_);
}

// ---- identity and flags ----

void COvShapeBase::setShapeId(OvShapeID id) { shapeId_ = std::move(id); }
OvShapeID COvShapeBase::getShapeId() { return shapeId_; }
std::string COvShapeBase::getPageId() { return pageId_; }
void COvShapeBase::setUserId(orvane::UserID) {}
orvane::UserID COvShapeBase::getUserId() { return user_; }

void COvShapeBase::setVisible(bool visible) {
  visible_ = visible;
  updated();
}

bool COvShapeBase::getVisible() { return visible_; }
void COvShapeBase::setRenderable(bool renderable) { renderable_ = renderable; }
bool COvShapeBase::getRenderable() { return renderable_; }
void COvShapeBase::setResizable(bool resizable) { resizable_ = resizable; }
bool COvShapeBase::getResizable() { return resizable_; }

// ---- points and region ----

void COvShapeBase::setStartPoint(OvPoint p) { initRgn(p); }

// Board coordinates; the box is normalised against startPoint_, so dragging up or left still gives
// left <= right and top <= bottom.
void COvShapeBase::setEndPoint(OvPoint p) {
  rgn_.left = std::min(startPoint_.x, p.x);
  rgn_.right = std::max(startPoint_.x, p.x);
  rgn_.top = std::min(startPoint_.y, p.y);
  rgn_.bottom = std::max(startPoint_.y, p.y);
}

void COvShapeBase::addPoint(OvPoint p) { updateRgn(p); }
void COvShapeBase::getAnchors(std::vector<OvPoint>&) {}
void COvShapeBase::setAnchors(const std::vector<OvPoint>&) {}

void COvShapeBase::setPointData(const std::vector<float>& data) {
  // A record without one full pair, or a kind with no points, is ignored.
  if (data.size() < 2 || points_.empty()) return;
  initRgn({data[0], data[1]});
  points_[0] = startPoint_;
  // The point count never changes here: extra pairs are dropped, missing ones leave old points in
  // place, and an odd trailing float is ignored, so 5 floats give 2 points.
  const size_t pairs = data.size() / 2;
  for (size_t i = 1; i < pairs && i < points_.size(); ++i) {
    points_[i] = {data[2 * i], data[2 * i + 1]};
    updateRgn(points_[i]);
  }
}

void COvShapeBase::getPointData(std::vector<float>& data) {
  data.clear();
  data.reserve(points_.size() * 2);
  for (const OvPoint& p : points_) {
    data.push_back(p.x);
    data.push_back(p.y);
  }
}

void COvShapeBase::getPointNum(uint32_t& count) { count = static_cast<uint32_t>(points_.size()); }

void COvShapeBase::setShapeRect(const OvRectRgn& rgn) {
  rgn_ = rgn;
  // Only left and right are put in order here; top and bottom are kept as given.
  if (rgn_.left > rgn_.right) std::swap(rgn_.left, rgn_.right);
  updated();
}

void COvShapeBase::getShapeRect(OvRectRgn& rgn) {
  rgn = rgnToView(rgn_);
  // A horizontal flip mirrors x, so board left can land on view right; swapping restores left <=
  // right.
  if (rgn.right < rgn.left) std::swap(rgn.left, rgn.right);
}

void COvShapeBase::initRgn(const OvPoint& p) {
  startPoint_ = p;
  rgn_ = {p.x, p.y, p.x, p.y};
}

void COvShapeBase::updateRgn(const OvPoint& p) {
  rgn_.left = std::min(rgn_.left, p.x);
  rgn_.right = std::max(rgn_.right, p.x);
  rgn_.top = std::min(rgn_.top, p.y);
  rgn_.bottom = std::max(rgn_.bottom, p.y);
}

void COvShapeBase::updated() {
  if (context_ == nullptr || context_->sink == nullptr) return;
  // The sink receives the region as left, top, width and height.
  context_->sink->shapeUpdated({rgn_.left, rgn_.top, rgn_.right - rgn_.left, rgn_.bottom - rgn_.top});
}

void COvShapeBase::transformPoint(OvPoint& p, const OvRectRgn& newRgn) const {
  const float w = rgn_.right - rgn_.left;
  const float h = rgn_.bottom - rgn_.top;
  // Rescales from the current region into newRgn: old box 0..100 and new 0..50 take x 40 to 20; a
  // flat old box sends every point to the new left or top.
  p.x = std::fabs(w) <= 1e-6f ? newRgn.left : newRgn.left + (p.x - rgn_.left) * (newRgn.right - newRgn.left) / w;
  p.y = std::fabs(h) <= 1e-6f ? newRgn.top : newRgn.top + (p.y - rgn_.top) * (newRgn.bottom - newRgn.top) / h;
}

// ---- coordinates ----

void COvShapeBase::transPointToViewCoord(OvPoint& p) const {
  if (context_ == nullptr) return;
  // Flips about the board width first, then offsets and scales: width 1000, hflip on, offset 0 and
  // scale 2 map x 100 to 900 and then 1800.
  const float x = context_->hflip ? context_->boardWidth - p.x : p.x;
  p.x = (x - context_->viewOffset.x) * context_->scale.x;
  p.y = (p.y - context_->viewOffset.y) * context_->scale.y;
}

void COvShapeBase::transPointToWbCoord(OvPoint& p) const {
  if (context_ == nullptr) return;
  // Exact inverse in reverse order: 1800 / 2 + 0 = 900, flipped back to 100.
  const float x = p.x / context_->scale.x + context_->viewOffset.x;
  p.x = context_->hflip ? context_->boardWidth - x : x;
  p.y = p.y / context_->scale.y + context_->viewOffset.y;
}

OvRectRgn COvShapeBase::rgnToView(const OvRectRgn& r) const {
  OvPoint a{r.left, r.top}, b{r.right, r.bottom};
  transPointToViewCoord(a);
  transPointToViewCoord(b);
  return {a.x, a.y, b.x, b.y};
}

OvRectRgn COvShapeBase::rgnToBoard(const OvRectRgn& r) const {
  OvPoint a{r.left, r.top}, b{r.right, r.bottom};
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  return {a.x, a.y, b.x, b.y};
}

float COvShapeBase::boardTolerance() const {
  if (context_ == nullptr) return 10.0f;
  // Keeps the hit distance constant on screen: 8 view units at x scale 2 are 4 board units.
  // Without a context both tolerances are 10.
  return context_->hitDistance / context_->scale.x;
}

float COvShapeBase::viewTolerance() const { return context_ == nullptr ? 10.0f : context_->hitDistance; }

// ---- rotation and flips ----

void COvShapeBase::setRotation(const uint32_t& degrees) {
  rotation_ = degrees;
  // The drawer always receives rotation and both flips together, so each of the three setters
  // resends all of them.
  if (drawer_) drawer_->setRotWithFlip(rotation_, vflip_, hflip_);
}
void COvShapeBase::getRotation(uint32_t& degrees) { degrees = rotation_; }

void COvShapeBase::setVFlip(const bool& flip) {
  vflip_ = flip;
  if (drawer_) drawer_->setRotWithFlip(rotation_, vflip_, hflip_);
}
void COvShapeBase::getVFlip(bool& flip) { flip = vflip_; }

void COvShapeBase::setHFlip(const bool& flip) {
  hflip_ = flip;
  if (drawer_) drawer_->setRotWithFlip(rotation_, vflip_, hflip_);
}
void COvShapeBase::getHFlip(bool& flip) { flip = hflip_; }

// ---- records ----

void COvShapeBase::setShapeInfo(const OvShapeObjInfo& info) {
  const uint16_t f = info.flags;
  // Style, text and image are gated by the flags effective for the kind; every other part uses the
  // record's flags as given.
  const uint16_t m = ovEffectiveInfoFlags(info.type, f);
  // Version goes first, so the drawer knows the point format before any point data arrives.
  if (f & kOvInfoFmtVersion) {
    version_ = info.fmtVersion;
    setVersion(info.fmtVersion);
  }
  if (m & kOvInfoStyle) setStyle(info.style);
  if (f & kOvInfoOrder) setOrderInfo(info.order, info.orderTime);
  if (f & kOvInfoPoints) {
    setPointData(info.points);
    // Rotation and flips travel with the points and are applied after them.
    setRotation(info.rotation);
    setVFlip(info.vflip);
    setHFlip(info.hflip);
  }
  // The record's region is board-space and goes to setShapeRect as a view rectangle, matching
  // kinds that convert their rectangle from view to board.
  if (f & kOvInfoRegion) setShapeRect(rgnToView(info.rgn));
  if (m & kOvInfoText) setTextInfo(info.textInfo);
  if (m & kOvInfoImage) setImageInfo(info.imageInfo);
  if (f & kOvInfoMediaInfo) setMediaInfo(info.mediaInfo);
  if (f & kOvInfoMediaPlay) setMediaPlay(info.mediaPlay.playing, info.mediaPlay.time, info.mediaPlay.repeat);
  if (f & kOvInfoVisible) visible_ = info.visible;
  // Clip pieces come last: a kind's setShapeRect can move existing pieces, and applying them
  // earlier would shift the recorded ones.
  if (f & kOvInfoClip) setClipData(info.clipData, info.clipSegments);
}

void COvShapeBase::getShapeInfo(OvShapeObjInfo& info) {
  info.pageId = pageId_;
  info.user = user_;
  // info.type must already hold the kind, as each kind's getShapeInfo sets it before calling here.
  info.flags = ovEffectiveInfoFlags(info.type, info.flags);
  const uint16_t f = info.flags;
  if (f & kOvInfoPoints) {
    getPointData(info.points);
    info.rotation = rotation_;
    info.vflip = vflip_;
    info.hflip = hflip_;
  }
  if (f & kOvInfoText) getTextInfo(info.textInfo);
  if (f & kOvInfoStyle) getStyle(info.style);
  if (f & kOvInfoOrder) getOrderInfo(info.order, info.orderTime);
  if (f & kOvInfoRegion) {
    OvRectRgn r;
    getShapeRect(r);
    // Goes through the kind's getShapeRect, which answers in view space, and back to board for the
    // record.
    info.rgn = rgnToBoard(r);
  }
  if (f & kOvInfoImage) getImageInfo(info.imageInfo);
  if (f & kOvInfoMediaInfo) getMediaInfo(info.mediaInfo);
  if (f & kOvInfoMediaPlay) getMediaPlay(info.mediaPlay.playing, info.mediaPlay.time, info.mediaPlay.repeat);
  if (f & kOvInfoVisible) info.visible = visible_;
  if (f & kOvInfoFmtVersion) info.fmtVersion = version_;
  if (f & kOvInfoClip) {
    if (drawer_ && drawer_->clipped()) {
      // The drawer appends; the record carries the current pieces only.
      info.clipData.clear();
      info.clipSegments.clear();
      getClipData(info.clipData, info.clipSegments);
    } else {
      // Without pieces the clip flag is cleared, so the record does not claim clip data it lacks.
      info.flags = static_cast<uint16_t>(info.flags & ~kOvInfoClip);
    }
  }
}

// ---- style and the rest ----

void COvShapeBase::setStyle(const OvShapeObjStyle& style) {
  // Kept here because getClipData reports no pieces for filled shapes.
  fillType_ = style.fillType;
  if (drawer_) drawer_->setStyle(style);
}

void COvShapeBase::getStyle(OvShapeObjStyle& style) {
  if (drawer_) drawer_->getStyle(style);
}

namespace {
// Bumped by order changes on any shape; atomic, so reads from other threads through
// shapeOrderEpoch are well defined.
std::atomic<uint64_t> g_orderEpoch{0};
}  // namespace

uint64_t shapeOrderEpoch() { return g_orderEpoch.load(); }

void COvShapeBase::setOrderInfo(const OvOrderType& order, const std::string& orderTime) {
  order_ = order;
  orderTime_ = orderTime;
  // The per-shape counter and the global epoch both move, so a caller can detect a change on this
  // shape or anywhere.
  ++orderRevision_;
  g_orderEpoch.fetch_add(1);
}

bool COvShapeBase::getOrderRevision(uint64_t& revision) {
  revision = orderRevision_;
  return true;
}

void COvShapeBase::getOrderInfo(OvOrderType& order, std::string& orderTime) {
  order = order_;
  orderTime = orderTime_;
}

void COvShapeBase::getType(OvWbDrawType& type) { type = kOvDrawUnknown; }

void COvShapeBase::setContext(OvRenderContext* context) {
  // A null context is ignored and the previous one, if any, stays in use.
  if (context == nullptr) return;
  context_ = context;
  if (drawer_) drawer_->setContext(context);
}

void COvShapeBase::setImageInfo(const OvImageInfo&) {}
void COvShapeBase::getImageInfo(OvImageInfo&) {}
void COvShapeBase::setTextData(const char*, size_t) {}
void COvShapeBase::setTextFormat(const OvTextFormat&) {}
void COvShapeBase::getTextFormat(OvTextFormat&) {}
void COvShapeBase::setTextInfo(const OvTextInfo&) {}
void COvShapeBase::getTextInfo(OvTextInfo&) {}
void COvShapeBase::setMediaInfo(const OvMediaInfo&) {}
void COvShapeBase::getMediaInfo(OvMediaInfo&) {}
void COvShapeBase::setMediaPlay(bool, float, bool) {}
void COvShapeBase::getMediaPlay(bool&, float&, bool&) {}

void COvShapeBase::setVersion(OvPointsFmtVersion version) {
  version_ = version;
  if (drawer_) drawer_->setVersion(version);
}

OvPointsFmtVersion COvShapeBase::getVersion() { return version_; }

void COvShapeBase::setClipData(const std::vector<float>& data, const std::vector<size_t>& segments) {
  if (drawer_) drawer_->setClipData(data, segments);
}

void COvShapeBase::getClipData(std::vector<float>& data, std::vector<size_t>& segments) {
  // A filled shape reports no pieces and empties both outputs.
  if (fillType_ != kOvFillNone) {
    data.clear();
    segments.clear();
    return;
  }
  if (drawer_) drawer_->getClipData(data, segments);
}

// ---- hit tests ----

bool COvShapeBase::onShape(OvPoint p) {
  transPointToWbCoord(p);
  // Default hit test: inside the region in board space, edges included.
  return rgn_.left <= p.x && p.x <= rgn_.right && rgn_.top <= p.y && p.y <= rgn_.bottom;
}

// Named explicitly so the region test runs even where a kind overrides onShape with a finer test.
bool COvShapeBase::inShapeRectRgn(OvPoint p) { return COvShapeBase::onShape(p); }

bool COvShapeBase::shapeInRectRgn(OvRectRgn r) {
  r = rgnToBoard(r);
  // x is ordered with min/max because a flip can reverse the converted rectangle; y must already
  // run top to bottom.
  return rgn_.left >= std::min(r.left, r.right) && rgn_.right <= std::max(r.left, r.right) &&
         rgn_.top >= r.top && rgn_.bottom <= r.bottom;
}

bool COvShapeBase::crossShape(OvPoint a, OvPoint b) {
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  const OvPoint lt{rgn_.left, rgn_.top}, rt{rgn_.right, rgn_.top};
  const OvPoint lb{rgn_.left, rgn_.bottom}, rb{rgn_.right, rgn_.bottom};
  // Tests the segment against the four region edges only, so a segment lying wholly inside the
  // region does not count.
  return ovhit::segmentsCross(a, b, lt, rt) || ovhit::segmentsCross(a, b, lt, lb) ||
         ovhit::segmentsCross(a, b, lb, rb) || ovhit::segmentsCross(a, b, rt, rb);
}

bool COvShapeBase::clipShape(OvPoint p, float width) {
  transPointToWbCoord(p);
  return drawer_ ? drawer_->clipShape(p, width) : false;
}

bool COvShapeBase::clipShape(OvWidthSegment segment) {
  if (segment.looseMaxX < rgn_.left || segment.looseMaxY < rgn_.top || segment.looseMinX > rgn_.right ||
      segment.looseMinY > rgn_.bottom)
    return false;
  return drawer_ ? drawer_->clipShape(segment) : false;
}

// ---- drawing ----

void COvShapeBase::draw(void* frame) {
  ORVANE_LOG(LS_VERBOSE) << "COvShapeBase::draw " << orvane::userLogRef(shapeId_.user) << "," << shapeId_.id
                         << ",visible=" << (visible_ ? 1 : 0) << ",rgn:" << rgn_.left << "," << rgn_.top << ","
                         << rgn_.right << "," << rgn_.bottom;
  if (drawer_ && visible_) drawer_->draw(frame);
}

void COvShapeBase::drawTex(void* frame) {
  if (drawer_ && visible_) drawer_->drawTex(frame);
}

void COvShapeBase::clearDraw(void* frame) {
  if (drawer_) drawer_->clear(frame);
}

bool COvShapeBase::closed() { return drawer_ ? drawer_->closed() : false; }

void COvShapeBase::onTextRgnUpdated(const OvRectRgn& rgn) { textRgn_ = rgn; }

void COvShapeBase::beginCorners(OvPoint p, bool hideUntilDragged) {
  transPointToWbCoord(p);
  // The base version is named so only its region reset runs, not a kind's override.
  COvShapeBase::setStartPoint(p);
  // Both corners start on the press point; the kind must hold at least two points.
  points_[0] = points_[1] = p;
  if (hideUntilDragged) visible_ = false;
  drawer()->updatePoints(p, p);
}

void COvShapeBase::dragCorner(OvPoint p, bool showOnceDragged) {
  transPointToWbCoord(p);
  COvShapeBase::setEndPoint(p);
  points_[1] = p;
  if (showOnceDragged && (points_[0].x != p.x || points_[0].y != p.y)) visible_ = true;
  drawer()->updatePoints(points_[0], points_[1]);
}

void COvShapeBase::setCornerData(const std::vector<float>& data) {
  if (data.size() < 4) return;
  COvShapeBase::setPointData(data);
  drawer()->updatePoints(points_[0], points_[1]);
}

void COvShapeBase::setCornerRect(const OvRectRgn& r) {
  OvPoint a{r.left, r.top}, b{r.right, r.bottom};
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  points_[0] = a;
  points_[1] = b;
  drawer()->updatePoints(a, b);
  // The region becomes the two board corners, left and right put in order, and the sink is
  // notified.
  COvShapeBase::setShapeRect({a.x, a.y, b.x, b.y});
}

void COvShapeBase::eraseWhole() { drawer()->setClipData({}, {}); }

bool COvShapeBase::clipWhole(OvPoint p, float width) {
  transPointToWbCoord(p);
  if (!eraserHits(p, width)) return false;
  eraseWhole();
  return true;
}

bool COvShapeBase::clipWhole(const OvWidthSegment& segment) {
  // The segment's points are board-space: the end point is tested directly with the half width.
  bool hit = eraserHits(segment.p1, segment.halfWidth);
  if (!hit) {
    OvPoint a = segment.p0, b = segment.p1;
    // crossShape takes view points and converts them back, so the board points go to view first.
    transPointToViewCoord(a);
    transPointToViewCoord(b);
    hit = crossShape(a, b);
  }
  if (hit) eraseWhole();
  return hit;
}
