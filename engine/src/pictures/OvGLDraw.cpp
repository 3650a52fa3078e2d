/*
 * Keeps the matrices, viewport, scissor rectangle and back scale for board drawing and sends them
 * to the backend. Projection and view matrices come from the view size, offset, scale and optional
 * horizontal flip. setupOsr builds off-screen matrices and swaps them in along with the scissor
 * flag, saving the viewport and back scale. teardownOsr restores those and swaps back, so the two
 * calls must come in pairs. Snapshots read back the off-screen buffer, swap channels where needed
 * and write a JPEG or PNG file.
 */
#include "pictures/OvGLDraw.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "foundation/LogMessage.h"
#include "resources/ImageUtils.h"

namespace {

// The largest side of an off-screen target the current context can hold; 0 without a context.
uint32_t maxTargetSide() {
  GLint side = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &side);
  return side > 0 ? static_cast<uint32_t>(side) : 0;
}

// The nothrow allocation gives null on failure, which the snapshot code turns into
// kSnapshotNoMemory.
std::unique_ptr<uint8_t[]> allocate(size_t bytes) { return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]); }

}  // namespace

OvGLDraw::OvGLDraw() = default;
OvGLDraw::~OvGLDraw() = default;

void OvGLDraw::setHFlip(bool hflip) { hflip_ = hflip; }
void OvGLDraw::setBgColor(OvColor color) { bgColor_ = color; }

void OvGLDraw::enableScissor(bool on, float aspectW, float aspectH) {
  scissorOn_ = on;
  aspect_ = {aspectW, aspectH};
}

// Only the flag is kept; the aspect arguments are ignored.
void OvGLDraw::enableOsrScissor(bool on, float, float) { osrScissorOn_ = on; }

void OvGLDraw::setScissorRect(OvRect r, OvPoint scale) {
  if (!scissorOn_) return;
  // The new scissor is the part of the current one that the scaled rectangle covers.
  const float x = r.x * scale.x, y = r.y * scale.y;
  // The result is an intersection: current (0,0,100,100) and r (50,50,100,100) at scale 1 give
  // (50,50,50,50), and rectangles that do not overlap clamp to a zero size.
  const float right = std::min(scissor_.x + scissor_.width, x + r.width * scale.x);
  const float bottom = std::min(scissor_.y + scissor_.height, y + r.height * scale.y);
  const float left = std::max(scissor_.x, x), top = std::max(scissor_.y, y);
  scissor_ = {left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
  ORVANE_LOG_THIS(LS_INFO) << "setScissorRect:" << scissor_.x << "," << scissor_.y << "," << scissor_.width << ","
                           << scissor_.height << " scissorRc:" << r.x << "," << r.y << "," << r.width << ","
                           << r.height;
}

// Board vertices (stored with y negated) -> view pixels (view) -> device coordinates (proj). Both
// are kept transposed, the order the backend hands to GL.
void OvGLDraw::buildMatrices(OvMat4& proj, OvMat4& view, float viewW, float viewH, float offsetX, float offsetY,
                             float scaleX, float scaleY, float boardW) const {
  OvMat4 m;
  m.setIdentity();
  // The mirror flips x, and the shift by the board width moves the mirrored board back into place.
  if (hflip_) {
    m.scale(-1, 1, 1);
    m.translate(boardW, 0, 0);
  }
  // offsetY enters with a plus sign because board y is stored negated.
  m.translate(-offsetX, offsetY, 0);
  m.scale(scaleX, scaleY, 1);
  view = m;
  view.transpose();
  // proj continues from the same matrix, so it holds the view steps plus centring and scaling to
  // the range -1..1.
  m.translate(-viewW / 2, viewH / 2, 0);
  m.scale(2 / viewW, 2 / viewH, 1);
  proj = m;
  proj.transpose();
}

void OvGLDraw::setupDraw(void*, float viewW, float viewH, float offsetX, float offsetY, float scaleX, float scaleY,
                         float boardW, float boardH) {
  buildMatrices(proj_, view_, viewW, viewH, offsetX, offsetY, scaleX, scaleY, boardW);
  viewportSize_ = {viewW, viewH};
  if (!scissorOn_) return;
  // With no aspect set, the scissor covers the whole board in view pixels.
  if (aspect_.width == 0 || aspect_.height == 0) {
    scissor_ = {-offsetX * scaleX, -offsetY * scaleY, scaleX * boardW, scaleY * boardH};
  } else if (aspect_.height * viewW > aspect_.width * viewH) {
    const float w = aspect_.width * viewH / aspect_.height;
    scissor_ = {(viewW - w) / 2, 0, w, viewH};
  } else {
    // Otherwise the view is letterboxed, with the box centred vertically.
    const float h = viewW / aspect_.width * aspect_.height;
    scissor_ = {0, (viewH - h) / 2, viewW, h};
  }
  ORVANE_LOG_THIS(LS_INFO) << "scissorRect:" << scissor_.x << "," << scissor_.y << "," << scissor_.width << ","
                           << scissor_.height;
}

void OvGLDraw::draw(void* frame) {
  frame_ = frame;
  if (frame_ == nullptr) return;
  backend()->setTransform(proj_, view_);
  // The transform is set before beginDraw, which receives the scissor only when scissoring is on.
  backend()->beginDraw(bgColor_, scissorOn_, viewportSize_, scissor_);
}

void OvGLDraw::stencilDraw(bool on, bool increment, int mask) {
  if (frame_ == nullptr) return;
  backend()->stencilDraw(on, increment, mask);
}

void OvGLDraw::clearDraw(void*) {}

void OvGLDraw::swapOsrState() {
  std::swap(proj_, osrProj_);
  std::swap(view_, osrView_);
  std::swap(scissorOn_, osrScissorOn_);
}

int OvGLDraw::setupOsr(void* frame, uint32_t w, uint32_t h, float x, float y, float scaleX, float scaleY,
                       float boardW, float backScale) {
  ORVANE_LOG_THIS(LS_INFO) << "setupOsr " << "w:" << w << ",h:" << h << ",x:" << x << ",y:" << y << ",s:" << scaleX
                           << "," << scaleY;
  frame_ = frame;
  if (frame_ != nullptr) {
    // The viewport is saved only with a frame, but the swap below always happens, so teardownOsr's
    // swap restores the on-screen state in either case.
    backend()->getViewport(savedViewport_);
    backend()->setViewport(0, 0, static_cast<int>(w), static_cast<int>(h));
  }
  buildMatrices(osrProj_, osrView_, static_cast<float>(w), static_cast<float>(h), x, y, scaleX, scaleY, boardW);
  swapOsrState();
  // Setup reports 0 whether or not a frame was given.
  if (frame_ == nullptr) return 0;
  savedBackScale_ = backend()->getBackScale();
  osrBackScale_ = backScale;
  backend()->setBackScale(backScale);
  backend()->setupOsr(w, h);
  return 0;
}

void OvGLDraw::teardownOsr(void* frame) {
  frame_ = frame;
  if (frame_ != nullptr) {
    backend()->teardownOsr();
    // Restores the viewport and back scale saved by setupOsr.
    backend()->setViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    backend()->setBackScale(savedBackScale_);
  }
  swapOsrState();
}

void OvGLDraw::useOsrDraw(void* frame, bool on) {
  frame_ = frame;
  if (frame_ != nullptr) backend()->setSkipSwap(on ? 1 : 0);
}

int OvGLDraw::snapshotInBg(const char* path, uint32_t w, uint32_t h, OvRectRgnInt rgn) {
  ORVANE_LOG_THIS(LS_INFO) << "snapshotInBg " << "w:" << w << ",h:" << h << ",rgnLeft:" << rgn.left
                           << ",rgnTop:" << rgn.top << ",rgnRight:" << rgn.right << ",rgnBottom:" << rgn.bottom
                           << ",useRgn:" << 0;
  // The region is ignored; rows are flipped only for read-back format 0.
  return writeSnapshot(path, w, h, false);
}

int OvGLDraw::snapshotInBg2(const char* path, uint32_t w, uint32_t h, OvRectRgnInt) {
  ORVANE_LOG_THIS(LS_INFO) << "snapshotInBg " << "w:" << w << ",h:" << h << ",rgnLeft:" << 0 << ",rgnTop:" << 0
                           << ",rgnRight:" << w << ",rgnBottom:" << h;
  // Rows are always flipped, whatever the read-back format.
  return writeSnapshot(path, w, h, true);
}

int OvGLDraw::writeSnapshot(const char* path, uint32_t w, uint32_t h, bool alwaysFlip) {
  if (frame_ == nullptr) {
    ORVANE_LOG_THIS(LS_ERROR) << "OvGLDraw::snapshotInBg no frame to read from";
    return kSnapshotFailed;
  }
  const int format = backend()->getReadbackFormat();
  std::unique_ptr<uint8_t[]> pixels;
  // With a zero side nothing is read, and a null pixel buffer goes to the writer.
  if (w != 0 && h != 0) {
    // The target cannot be larger than a renderbuffer; this also bounds the buffer below.
    const uint32_t side = maxTargetSide();
    // Without a context the side is 0, so every non-empty snapshot fails here.
    if (w > side || h > side) {
      ORVANE_LOG_THIS(LS_ERROR) << "OvGLDraw::snapshotInBg size out of range " << w << "x" << h;
      return kSnapshotFailed;
    }
    // Computed in size_t: 4096x4096 needs 67,108,864 bytes.
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    pixels = allocate(bytes);
    if (!pixels) return kSnapshotNoMemory;
    const OvRectRgnInt whole{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
    if (backend()->readOsrBuf(pixels.get(), w, h, whole) != 0) return kSnapshotFailed;
    if (format == 1 || format == 2) {
      // ABGR read-backs: red and blue exchange places.
      std::unique_ptr<uint8_t[]> converted = allocate(bytes);
      if (!converted) return kSnapshotNoMemory;
      // Red and blue change places in each four-byte pixel, while green and alpha stay where they
      // are.
      for (size_t i = 0; i < bytes; i += 4) {
        converted[i] = pixels[i + 2];
        converted[i + 1] = pixels[i + 1];
        converted[i + 2] = pixels[i];
        converted[i + 3] = pixels[i + 3];
      }
      pixels = std::move(converted);
    }
  }
  // Format 0 delivers the rows bottom-up; flipping them puts the top of the board first.
  const bool flip = alwaysFlip || format == 0;
  // An opaque background gives JPEG; a transparent one gives PNG, which keeps the alpha channel.
  const orvane::OrvaneImageType type = bgColor_.a != 0 ? orvane::kOrvaneImageJpeg : orvane::kOrvaneImagePng;
  const orvane::OvImgFormat fmt{4, static_cast<int32_t>(w), static_cast<int32_t>(h), static_cast<int32_t>(w * 4)};
  const int result = orvane::OrvaneWriteImage(path, fmt, pixels.get(), type, flip);
  ORVANE_LOG_THIS(LS_INFO) << "OvGLDraw::snapshotInBg saving snapeshot as " << (path != nullptr ? path : "")
                           << ", result = " << result;
  // Any non-zero result from the writer is reported as kSnapshotFailed.
  return result == 0 ? kSnapshotOk : kSnapshotFailed;
}
