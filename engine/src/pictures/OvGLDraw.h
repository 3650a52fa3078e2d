#pragma once
// The drawing context of one canvas. Before a drawing pass the canvas gives it the view (size,
// offset, scale, mirror, board size) and the letterbox aspect; it turns them into the projection
// and view matrices and the scissor rectangle that the backend needs, hands them to the pass's
// backend when drawing starts, switches the backend to an off-screen target and back for
// snapshots, and writes the off-screen target as a PNG or JPEG file. Render thread only; the
// frame arguments are the pass's IOvGraphicsDraw, passed untyped.
#include <cstdint>

#include "drawing/IOvGraphicsDraw.h"
#include "drawing/OvGeometry.h"
#include "drawing/OvMat4.h"

class OvGLDraw {
 public:
  // Snapshot results.
  static constexpr int kSnapshotOk = 0;
  static constexpr int kSnapshotFailed = -2;    // read-back or image writing failed
  static constexpr int kSnapshotNoMemory = -3;

  OvGLDraw();
  ~OvGLDraw();
  OvGLDraw(const OvGLDraw&) = delete;
  OvGLDraw& operator=(const OvGLDraw&) = delete;

  void setHFlip(bool hflip);
  void setBgColor(OvColor color);
  void enableScissor(bool on, float aspectW, float aspectH);
  void enableOsrScissor(bool on, float aspectW, float aspectH);
  void setScissorRect(OvRect rect, OvPoint scale);

  void setupDraw(void* frame, float viewW, float viewH, float offsetX, float offsetY, float scaleX, float scaleY,
                 float boardW, float boardH);
  void draw(void* frame);
  void stencilDraw(bool on, bool increment, int mask);
  void clearDraw(void* frame);

  // Off-screen target of w x h pixels showing the board from (x, y) at the given scale. Returns 0;
  // the backend logs a target it cannot build.
  int setupOsr(void* frame, uint32_t w, uint32_t h, float x, float y, float scaleX, float scaleY, float boardW,
               float backScale);
  void teardownOsr(void* frame);
  void useOsrDraw(void* frame, bool on);

  // Read the off-screen target of the current pass back and write it to `path`: JPEG when the
  // background is opaque, PNG when it is transparent. The file's first row is the top of the board.
  int snapshotInBg(const char* path, uint32_t w, uint32_t h, OvRectRgnInt rgn);
  // The same, with the picture always turned upside down relative to the read-back rows.
  int snapshotInBg2(const char* path, uint32_t w, uint32_t h, OvRectRgnInt rgn);

  // Read access for the canvas and the tests.
  const OvMat4& proj() const { return proj_; }
  const OvMat4& view() const { return view_; }
  OvRect scissor() const { return scissor_; }
  bool scissorOn() const { return scissorOn_; }
  OvSize viewportSize() const { return viewportSize_; }
  OvColor bgColor() const { return bgColor_; }

 private:
  void buildMatrices(OvMat4& proj, OvMat4& view, float viewW, float viewH, float offsetX, float offsetY,
                     float scaleX, float scaleY, float boardW) const;
  void swapOsrState();
  IOvGraphicsDraw* backend() const { return static_cast<IOvGraphicsDraw*>(frame_); }
  int writeSnapshot(const char* path, uint32_t w, uint32_t h, bool alwaysFlip);

  OvMat4 proj_;
  OvMat4 view_;
  OvColor bgColor_{1, 1, 1, 1};
  void* frame_ = nullptr;
  bool hflip_ = false;
  bool scissorOn_ = false;
  OvSize viewportSize_;
  OvSize aspect_;
  OvRect scissor_;
  float savedBackScale_ = 0;
  int32_t savedViewport_[4] = {0, 0, 0, 0};
  OvMat4 osrProj_;
  OvMat4 osrView_;
  bool osrScissorOn_ = false;
  float osrBackScale_ = 0;
};
