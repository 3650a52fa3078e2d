/*
 * Holds an audio clip as a box of two board-coordinate points, a media url with a second string,
 * and a play state; it has no drawer. A start point sets both corners, an end point moves only the
 * second, and a rectangle is normalised before it replaces both. Media info is accepted only while
 * a context with a cache manager is bound. Hit tests go to the base, and both clipShape overloads
 * report false without touching the shape.
 */
#include "pictures/COvShapeAudio.h"

#include <algorithm>
#include <utility>

COvShapeAudio::COvShapeAudio(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeBase(std::move(id), std::move(pageId), std::move(user)) {
  // Two corners from construction, so setStartPoint, setEndPoint and setShapeRect can index 0 and
  // 1 without a size check.
  points_.assign(2, OvPoint{});
  setDrawer(nullptr);
}

COvShapeAudio::~COvShapeAudio() = default;

void COvShapeAudio::setStartPoint(OvPoint p) {
  transPointToWbCoord(p);
  COvShapeBase::setStartPoint(p);
  // Both corners start at the press point, giving a zero-size box until setEndPoint moves the
  // second one.
  points_[0] = points_[1] = p;
}

void COvShapeAudio::setEndPoint(OvPoint p) {
  transPointToWbCoord(p);
  COvShapeBase::setEndPoint(p);
  points_[1] = p;
}

void COvShapeAudio::setPointData(const std::vector<float>& data) {
  // Data with fewer than four values is dropped before the base sees it, leaving the current
  // points as they were.
  if (data.size() < 4) return;
  COvShapeBase::setPointData(data);
}

void COvShapeAudio::setShapeRect(const OvRectRgn& r) {
  // Corners are normalised first: left 50, right 10 gives a.x 10 and b.x 50, so points_[0] is
  // always the smaller corner.
  OvPoint a{std::min(r.left, r.right), std::min(r.top, r.bottom)};
  OvPoint b{std::max(r.left, r.right), std::max(r.top, r.bottom)};
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  points_[0] = a;
  points_[1] = b;
  COvShapeBase::setShapeRect({a.x, a.y, b.x, b.y});
}

void COvShapeAudio::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawAudio;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeAudio::getType(OvWbDrawType& type) { type = kOvDrawAudio; }

void COvShapeAudio::setMediaInfo(const OvMediaInfo& info) {
  // Without a bound cache manager the call is ignored and the earlier url and path stay in place.
  if (context_ == nullptr || context_->cacheMgr == nullptr) return;
  url_ = info.url;
  extra_ = info.localPath;
}

void COvShapeAudio::getMediaInfo(OvMediaInfo& info) {
  info.url = url_;
  info.localPath = extra_;
}

void COvShapeAudio::setMediaPlay(bool playing, float time, bool repeat) {
  playing_ = playing;
  time_ = time;
  repeat_ = repeat;
}

void COvShapeAudio::getMediaPlay(bool& playing, float& time, bool& repeat) {
  playing = playing_;
  time = time_;
  repeat = repeat_;
}

bool COvShapeAudio::onShape(OvPoint p) { return COvShapeBase::onShape(p); }
bool COvShapeAudio::shapeInRectRgn(OvRectRgn r) { return COvShapeBase::shapeInRectRgn(r); }
bool COvShapeAudio::clipShape(OvPoint, float) { return false; }
bool COvShapeAudio::clipShape(OvWidthSegment) { return false; }
