// The page's view state: mode, background colour, view offset and scale, view and board sizes,
// home position, mirror and scissor. The controller applies the whiteboard's view through these
// setters on its work thread while the render thread reads the same state in a drawing pass, so
// every setter and getter takes the canvas lock.
#include "canvas/COrvaneWbCanvasImpl.h"
#include "canvas/CanvasLog.h"
#include "shapes/IOvShapeObj.h"

// A transparent mode forces transparent black into glDraw_ immediately but leaves bgColor_ as it
// was. Turning transparency off restores no colour; the next setBgColor does.
void COrvaneWbCanvasImpl::setMode(OrvaneWbMode mode, bool transparent) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    mode_ = mode;
    transparentBg_ = transparent;
    if (transparent) glDraw_.setBgColor({0, 0, 0, 0});
  }
  CANVAS_LOG(LS_VERBOSE) << "setMode " << static_cast<int32_t>(mode) << " " << (transparent ? 1 : 0);
}

// The caller must hold lock_. This keeps the drawn colour and the colour reported by getBgColor in
// step.
void COrvaneWbCanvasImpl::setBgColorLocked(OvColor color) {
  glDraw_.setBgColor(color);
  bgColor_ = color;
}

int COrvaneWbCanvasImpl::setBgColor(OvColor color) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // While transparent, any requested colour becomes transparent black, and the log shows the
    // colour actually applied.
    if (transparentBg_) color = {0, 0, 0, 0};
    setBgColorLocked(color);
  }
  CANVAS_LOG(LS_VERBOSE) << "setBgColor r:" << color.r << " g:" << color.g << " b:" << color.b << " a:" << color.a;
  return 0;
}

OvColor COrvaneWbCanvasImpl::getBgColor() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return bgColor_;
}

int COrvaneWbCanvasImpl::setWhiteboardSeenArea(OvPoint offset, OvPoint scale) {
  CANVAS_LOG(LS_VERBOSE) << "setWhiteboardSeenArea pos.x = " << offset.x << ", pos.y = " << offset.y
                         << ", scale = " << scale.x << "," << scale.y;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  renderContext_.viewOffset = offset;
  renderContext_.scale = scale;
  // Marks the view as changed so the next pass accounts for the new offset and scale.
  viewDirty_ = true;
  return 0;
}

int COrvaneWbCanvasImpl::setWhiteboardViewSize(OvSize size) {
  CANVAS_LOG(LS_VERBOSE) << "setWhiteboardViewSize size.w = " << size.width << ", size.h = " << size.height;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  renderContext_.viewSize = size;
  viewDirty_ = true;
  if (bgShape_) {
    OvWbDrawType type = kOvDrawUnknown;
    bgShape_->getType(type);
    // Only a video background is stretched to the new view size; other backgrounds keep their
    // rectangle.
    if (type == kOvDrawVideo) bgShape_->setShapeRect({0, 0, size.width, size.height});
  }
  return 0;
}

void COrvaneWbCanvasImpl::setAspectSizeLocked(OvSize size) {
  renderContext_.boardWidth = size.width;
  renderContext_.boardHeight = size.height;
  // In fixed mode with both sides nonzero, the scissor is enabled with 0, 0; a zero side leaves
  // the scissor as it was. The PDF canvas re-enables it with the actual sides right after.
  if (mode_ == kOrvaneWbModeFixed && size.width != 0 && size.height != 0) glDraw_.enableScissor(true, 0, 0);
  viewDirty_ = true;
}

int COrvaneWbCanvasImpl::setWhiteboardAspectSize(OvSize size) {
  CANVAS_LOG(LS_VERBOSE) << "setWhiteboardAspectSize size.w = " << size.width << ", size.h = " << size.height;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  setAspectSizeLocked(size);
  return 0;
}

int COrvaneWbCanvasImpl::setWhiteboardInitPos(OvPoint offset, OvPoint scale) {
  CANVAS_LOG(LS_VERBOSE) << "setWhiteboardInitPos pos.x = " << offset.x << ", pos.y = " << offset.y
                         << ", scale = " << scale.x << "," << scale.y;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The home position is only stored; the view does not change, so viewDirty_ is left alone.
  initOffset_ = offset;
  initScale_ = scale;
  return 0;
}

int COrvaneWbCanvasImpl::setWhiteboardHFlip(bool flip) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  renderContext_.hflip = flip;
  // The mirror is kept both in the render context and in glDraw_.
  glDraw_.setHFlip(flip);
  viewDirty_ = true;
  return 0;
}

// The base ignores scrolling; the PDF canvas stores the position.
int COrvaneWbCanvasImpl::setWhiteboardScrollPos(uint32_t, float, float) { return 0; }

int COrvaneWbCanvasImpl::setWhiteboardScissorRect(OvPoint position, OvSize size) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  scissorRect_ = {position.x, position.y, size.width, size.height};
  // The rectangle is stored and flagged pending rather than passed to glDraw_ here.
  scissorPending_ = true;
  viewDirty_ = true;
  return 0;
}

int COrvaneWbCanvasImpl::getWhiteboardViewInfo(OvPoint& offset, OvPoint& scale) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  offset = renderContext_.viewOffset;
  scale = renderContext_.scale;
  return 0;
}

int COrvaneWbCanvasImpl::getWhiteboardViewSize(OvSize& size) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  size = renderContext_.viewSize;
  return 0;
}

int COrvaneWbCanvasImpl::getWhiteboardInitPos(OvPoint& offset, OvPoint& scale) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  offset = initOffset_;
  scale = initScale_;
  return 0;
}

bool COrvaneWbCanvasImpl::needResetPos(OvSize size) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Exact float comparison; any difference on either side means the position should be reset.
  return size.width != renderContext_.viewSize.width || size.height != renderContext_.viewSize.height;
}

// The base canvas accepts and ignores a document.
int COrvaneWbCanvasImpl::setPdfFile(const std::shared_ptr<OrvanePdfFile>&) { return 0; }

void COrvaneWbCanvasImpl::enableLocalDrawMode(bool on) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  localDrawMode_ = on;
}

void COrvaneWbCanvasImpl::setMaxSnapshotSide(uint32_t side) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // 0 leaves limitTarget with only the GL limit.
  maxSnapshotSide_ = side;
}

OvRectRgn COrvaneWbCanvasImpl::getMaxRgn() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return maxRgn_;
}

OvRectRgn COrvaneWbCanvasImpl::getSnapshotRgn() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The region last stored by calculateSnapshotRgn or by the PDF canvas's pageRegion.
  return snapshotRgn_;
}
