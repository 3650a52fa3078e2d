// Off-screen snapshots of a page canvas (render thread): the region to show, the size and scale of
// the target for each mode, the pass into it and the image file.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "canvas/COrvaneWbCanvasImpl.h"
#include "canvas/CanvasLog.h"
#include "shapes/IOvShapeObj.h"

namespace {

// The target's shorter side, in pixels, for thumbnails and for the small fit-board mode.
constexpr float kThumbnailSide = 360.0f;
constexpr float kContentMargin = 10.0f;  // board units around the drawn content

// Saturates to the int32 range. NaN fails the first comparison and yields the minimum, so the cast
// only ever sees in-range values.
int32_t toInt(float v) {
  if (!(v > static_cast<float>(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
  if (!(v < static_cast<float>(std::numeric_limits<int32_t>::max()))) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// A side in pixels from a float; anything below one pixel, negative or not a number gives 0.
uint32_t toSide(float v) {
  if (!(v >= 1.0f)) return 0;
  // 4294967040 is the largest float below 2^32; anything at or above it saturates.
  if (!(v < 4294967040.0f)) return UINT32_MAX;
  return static_cast<uint32_t>(v);
}

// Queries the current GL context for its largest renderbuffer side; 0 means no limit is known.
uint32_t glTargetLimit(void* frame) {
  if (frame == nullptr) return 0;  // no backend, no current context to ask
  GLint side = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &side);
  return side > 0 ? static_cast<uint32_t>(side) : 0;
}

}  // namespace

// Scales so the shorter side becomes 360 pixels. For example, 1920x1080 gives k = 1/3 and 640x360.
// Zero sides return 1 and are left unchanged.
float COrvaneWbCanvasImpl::calculateThumbnailScale(uint32_t& width, uint32_t& height) {
  if (width == 0 || height == 0) return 1;
  const float k = kThumbnailSide / static_cast<float>(std::min(width, height));
  width = toSide(static_cast<float>(width) * k);
  height = toSide(static_cast<float>(height) * k);
  return k;
}

// Fits the size inside the view while keeping its aspect, comparing ratios by cross-multiplying.
// For example, a view of 1000x800 with 500x500 gives 400000 vs 500000, so k = 800/500 = 1.6 and
// the result is 800x800.
float COrvaneWbCanvasImpl::calculateSnapshotScale(uint32_t& width, uint32_t& height) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (width == 0 || height == 0) return 1;
  const float vw = renderContext_.viewSize.width, vh = renderContext_.viewSize.height;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float k = vh * w > vw * h ? vw / w : vh / h;
  width = toSide(w * k);
  height = toSide(h * k);
  return k;
}

OvRectRgn COrvaneWbCanvasImpl::calculateSnapshotRgn() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  OvRectRgn bgRect;
  const bool bgVisible = bgShape_ && bgShape_->getVisible();
  if (bgVisible) bgShape_->getShapeRect(bgRect);
  // maxRgn_ is refreshed first because the non-fixed branches read it.
  calculateMaxRgn();
  const OvPoint off = renderContext_.viewOffset, s = renderContext_.scale;
  OvRectRgn r = maxRgn_;
  if (mode_ == kOrvaneWbModeFixed) {
    // In fixed mode the snapshot is the whole board, mapped into view pixels the same way shapes
    // are.
    r = {-off.x * s.x, -off.y * s.y, (renderContext_.boardWidth - off.x) * s.x,
         (renderContext_.boardHeight - off.y) * s.y};
  } else if (bgVisible) {
    // Edges the background decides stay; edges of shapes beyond it get a margin.
    if (r.left != bgRect.left) r.left -= kContentMargin;
    if (r.top != bgRect.top) r.top -= kContentMargin;
    if (r.right != bgRect.right) r.right += kContentMargin;
    if (r.bottom != bgRect.bottom) r.bottom += kContentMargin;
  } else {
    // If the content's left edge lies right of the board origin, the region starts at the origin;
    // otherwise it starts at the content edge minus the margin. The top edge is handled the same
    // way.
    r.left = maxRgn_.left / s.x + off.x > 0 ? -off.x * s.x : maxRgn_.left - kContentMargin;
    r.top = maxRgn_.top / s.y + off.y > 0 ? -off.y * s.y : maxRgn_.top - kContentMargin;
    r.right = maxRgn_.right + kContentMargin;
    r.bottom = maxRgn_.bottom + kContentMargin;
  }
  snapshotRgn_ = r;
  return r;
}

// Frames the content for the fit-board modes. Bounds from maxRgn_ are converted to board units
// with a margin. Content that fits in half the board on both axes is shown at zoom 2 around its
// centre; larger content gets the zoom that fits it into the board. No lock is taken here; the
// caller, setupOsr, runs under drawOsr's lock.
bool COrvaneWbCanvasImpl::calculateSnapshotScale2(OrvaneSnapshotMode mode, uint32_t& width, uint32_t& height,
                                                  OvPoint& origin, float& scale) {
  OvSize board{renderContext_.boardWidth, renderContext_.boardHeight};
  if (!(board.width > 0) || !(board.height > 0)) return false;
  float f = 1;
  if (mode == kOrvaneSnapshotFitBoardSmall) {
    // The small variant scales the board so its shorter side is 360. Content coordinates are
    // scaled by f too, and the origin is divided by f again below.
    f = kThumbnailSide / std::min(board.width, board.height);
    board = {board.width * f, board.height * f};
  }
  const OvPoint off = renderContext_.viewOffset, s = renderContext_.scale;
  OvPoint tl{maxRgn_.left / s.x + off.x - kContentMargin, maxRgn_.top / s.y + off.y - kContentMargin};
  OvPoint br{maxRgn_.right / s.x + off.x + kContentMargin, maxRgn_.bottom / s.y + off.y + kContentMargin};
  CANVAS_LOG(LS_INFO) << "origin max rgn left:" << maxRgn_.left << ", right:" << maxRgn_.right
                      << ", top:" << maxRgn_.top << ", bottom:" << maxRgn_.bottom;
  tl = {tl.x * f, tl.y * f};
  br = {br.x * f, br.y * f};
  CANVAS_LOG(LS_INFO) << "origin wb rgn left:" << tl.x << ", right:" << br.x << ", top:" << tl.y
                      << ", bottom:" << br.y;
  const OvSize size{br.x - tl.x, br.y - tl.y};
  const OvPoint mid{(tl.x + br.x) / 2, (tl.y + br.y) / 2};
  float z = 2;
  OvSize window{board.width / 2, board.height / 2};
  // For example, a board of 1600x900 with content of 1000x300: 1000 > 800, so z = min(1.6, 3) =
  // 1.6 and the window is 1000x562.5.
  if (size.width > board.width / 2 || size.height > board.height / 2) {
    z = std::min(board.width / size.width, board.height / size.height);
    window = {board.width / z, board.height / z};
  }
  // Centres a window of length v on m, shifts it to start at 0 if it begins before the board, then
  // to end at b if it runs past it. A window longer than b ends with a negative start.
  auto place = [](float m, float v, float b) {
    float start = m - v / 2, end = m + v / 2;
    if (start < 0) {
      start = 0;
      end = v;
    }
    if (end > b) start = b - v;
    return start;
  };
  const OvPoint start{place(mid.x, window.width, board.width), place(mid.y, window.height, board.height)};
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The same aspect fit as calculateSnapshotScale, but against the board instead of the view.
  const float k = w * board.height > board.width * h ? board.width / w : board.height / h;
  width = toSide(w * k);
  height = toSide(h * k);
  CANVAS_LOG(LS_INFO) << "obj rgn width:" << size.width << ", rgn_height:" << size.height << ", width:" << width
                      << ", height:" << height;
  // A z below 1 means the content exceeds the board, so the whole board is shown from its origin.
  if (z >= 1) {
    origin = {start.x / f, start.y / f};
    scale = k * z;
  } else {
    origin = {0, 0};
    scale = k;
  }
  CANVAS_LOG(LS_INFO) << "adjust rgn left:" << origin.x << ", right:" << origin.x + window.width / f
                      << ", top:" << origin.y << ", bottom:" << origin.y + window.height / f;
  return true;
}

void COrvaneWbCanvasImpl::limitTarget(void* frame, OsrTarget& t) {
  // A maxSnapshotSide_ of 0 means no configured cap.
  uint32_t limit = maxSnapshotSide_ != 0 ? maxSnapshotSide_ : UINT32_MAX;
  const uint32_t gl = glTargetLimit(frame);
  if (gl != 0) limit = std::min(limit, gl);
  const uint32_t biggest = std::max(t.width, t.height);
  if (biggest <= limit) return;
  // Shrink both sides by one factor so the picture keeps its content and aspect.
  const double f = static_cast<double>(limit) / static_cast<double>(biggest);
  // Both sides are truncated but kept at least 1. For example, 8000x4000 with a limit of 4096
  // gives f = 0.512, 4096x2048, and the scale is shrunk by the same factor.
  t.width = std::max<uint32_t>(1, static_cast<uint32_t>(t.width * f));
  t.height = std::max<uint32_t>(1, static_cast<uint32_t>(t.height * f));
  t.scale = static_cast<float>(t.scale * f);
}

COrvaneWbCanvasImpl::OsrTarget COrvaneWbCanvasImpl::setupOsr(void* frame, OrvaneSnapshotMode mode, OvRectRgn region,
                                                             bool& refused) {
  OsrTarget t;
  t.width = toSide(renderContext_.viewSize.width);
  t.height = toSide(renderContext_.viewSize.height);
  CANVAS_LOG(LS_INFO) << "setupOsr " << static_cast<int32_t>(mode) << ", rgn:[" << region.left << "," << region.top
                      << "," << region.right << "," << region.bottom << "]" << ",w:" << t.width << ",h:" << t.height;
  const OvPoint off = renderContext_.viewOffset, s = renderContext_.scale;
  const float boardW = renderContext_.boardWidth;
  // Stays true through every early return; only a completed setup clears it.
  refused = true;
  // The board's scissor belongs to a view snapshot of a fixed board only; a snapshot of another
  // mode taken after one must not inherit it.
  glDraw_.enableOsrScissor(false, 0, 0);
  if (mode != kOrvaneSnapshotView) {
    // The region in board units at scale 1; an empty one cannot be scaled to any size.
    t.width = toSide((region.right - region.left) / s.x);
    t.height = toSide((region.bottom - region.top) / s.y);
    if (t.width == 0 || t.height == 0) return t;
    OvPoint origin{region.left / s.x + off.x, region.top / s.y + off.y};
    if (mode == kOrvaneSnapshotThumbnail) {
      t.scale = calculateThumbnailScale(t.width, t.height);
    } else if (mode == kOrvaneSnapshotFitBoard || mode == kOrvaneSnapshotFitBoardSmall) {
      if (!calculateSnapshotScale2(mode, t.width, t.height, origin, t.scale)) return t;
    }
    limitTarget(frame, t);
    // Checked after limiting: a zero view scale or a degenerate board can produce infinities or
    // NaN that must not reach glDraw_.setupOsr.
    if (t.width == 0 || t.height == 0 || !std::isfinite(t.scale) || !(t.scale > 0) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y)) {
      return t;
    }
    glDraw_.setupOsr(frame, t.width, t.height, origin.x, origin.y, t.scale, t.scale, boardW, 1.0f);
  } else {
    if (t.width == 0 || t.height == 0) return t;
    // A fixed board's view snapshot is clipped to the board, using the OSR scissor that was reset
    // above.
    if (mode_ == kOrvaneWbModeFixed && renderContext_.boardWidth != 0 && renderContext_.boardHeight != 0) {
      glDraw_.enableOsrScissor(true, renderContext_.boardWidth, renderContext_.boardHeight);
    }
    // View mode renders at the live scale and offset, so the image matches the screen unless
    // limitTarget shrinks it.
    t.scale = s.x;
    limitTarget(frame, t);
    glDraw_.setupOsr(frame, t.width, t.height, off.x, off.y, t.scale, t.scale, boardW, 1.0f);
  }
  refused = false;
  return t;
}

// Returns the crop in target pixels around the content, with a margin of 5 * scale, clamped to [0,
// width] and [0, height]. An empty maxRgn_ gives all zeros. For example, scale 2, left 3 and
// margin 10 give 6 < 10, so left is 0.
OvRectRgnInt COrvaneWbCanvasImpl::calculateObjRgn(uint32_t width, uint32_t height, float scale) {
  if (maxRgn_.right - maxRgn_.left == 0 || maxRgn_.bottom - maxRgn_.top == 0) return {0, 0, 0, 0};
  const OvPoint off = renderContext_.viewOffset, s = renderContext_.scale;
  float m = 5 * scale;
  OvRectRgn r = maxRgn_;
  if (snapshotMode_ == kOrvaneSnapshotThumbnail) {
    r = {0, 0, std::trunc(renderContext_.boardWidth), std::trunc(renderContext_.boardHeight)};
  } else if (snapshotMode_ != kOrvaneSnapshotView) {
    r = {r.left / s.x + off.x, r.top / s.y + off.y, r.right / s.x + off.x, r.bottom / s.y + off.y};
  }
  // In board-unit modes the margin is converted to board units, like the rectangle.
  if (snapshotMode_ != kOrvaneSnapshotView) m = m / s.x;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  OvRectRgnInt out;
  out.left = scale * r.left < m ? 0 : toInt(scale * r.left - m);
  out.top = scale * r.top < m ? 0 : toInt(scale * r.top - m);
  out.right = scale * r.right > w - m ? toInt(w) : toInt(scale * r.right + m);
  out.bottom = scale * r.bottom > h - m ? toInt(h) : toInt(scale * r.bottom + m);
  return out;
}

int COrvaneWbCanvasImpl::snapshotIfRequested(void* frame, const OsrTarget& t, OrvaneSnapshotMode mode) {
  const OvRectRgnInt rgn = calculateObjRgn(t.width, t.height, t.scale);
  const bool flipped = mode == kOrvaneSnapshotFitBoard || mode == kOrvaneSnapshotFitBoardSmall;
  // The fit-board modes write through snapshotInBg2, the others through snapshotInBg. The OSR
  // target is torn down whatever the result.
  const int result = flipped ? glDraw_.snapshotInBg2(snapshotPath_.c_str(), t.width, t.height, rgn)
                             : glDraw_.snapshotInBg(snapshotPath_.c_str(), t.width, t.height, rgn);
  glDraw_.teardownOsr(frame);
  return result;
}

int COrvaneWbCanvasImpl::drawOsrRegion(void* frame, OrvaneSnapshotMode mode, const std::string& path,
                                       OvRectRgn region) {
  bool refused = false;
  const OsrTarget t = setupOsr(frame, mode, region, refused);
  // Mode and path are stored even when refused; calculateObjRgn reads snapshotMode_ during the
  // snapshot.
  snapshotMode_ = mode;
  snapshotPath_ = path;
  viewDirty_ = true;
  if (refused) {
    CANVAS_LOG(LS_ERROR) << "drawOsr refused: empty or invalid region for mode " << static_cast<int32_t>(mode);
    return OvGLDraw::kSnapshotFailed;
  }
  // OSR drawing must be enabled before draw_i renders into the target, and the snapshot is written
  // only afterwards.
  glDraw_.useOsrDraw(frame, true);
  draw_i(frame, true);
  return snapshotIfRequested(frame, t, mode);
}

void COrvaneWbCanvasImpl::drawOsr(void* frame, OrvaneSnapshotMode mode, const std::string& path) {
  int result = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    OvRectRgn region;
    if (mode == kOrvaneSnapshotView) {
      // View mode still refreshes maxRgn_, because calculateObjRgn crops the image from it.
      calculateMaxRgn();
      region = {0, 0, renderContext_.viewSize.width, renderContext_.viewSize.height};
    } else {
      region = calculateSnapshotRgn();
    }
    result = drawOsrRegion(frame, mode, path, region);
  }
  notifySnapshot(result, path);
  CANVAS_LOG(LS_VERBOSE) << "drawOsr filename = " << path;
}

// The callback has its own mutex. Both drawOsr variants call this after releasing lock_, so the
// callback never runs under the canvas lock.
void COrvaneWbCanvasImpl::notifySnapshot(OrvaneResult result, const std::string& path) {
  std::lock_guard<std::mutex> guard(cbLock_);
  if (canvasCb_ != nullptr) canvasCb_->onSnapshotNotify(result, path);
}
