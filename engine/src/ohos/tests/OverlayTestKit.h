// Helpers of the overlay tests: a concrete overlay, a shape whose region is stored as given, and a
// canvas over RGBA memory whose drawing record and pixels the tests read.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ffrt/timer_control.h"
#include "native_drawing/canvas_record.h"
#include "native_drawing/drawing_bitmap.h"
#include "native_drawing/drawing_canvas.h"
#include "ohos/OrvaneWbLabelRenderDelegate.h"
#include "shapes/COvShapeBase.h"

namespace overlaytest {

using zv::platform::drawing::DrawOp;
using zv::platform::drawing::RecordedOperation;

// The overlay with the hosts' two operations: counts update requests, paints nothing by itself.
class TestOverlay : public OrvaneWbLabelRenderDelegate {
 public:
  using OrvaneWbLabelRenderDelegate::OrvaneWbLabelRenderDelegate;
  ~TestOverlay() override { stopLaserTimer(); }
  void onDrawUpdate() override { ++updates; }
  void drawCanvas() override {}
  std::atomic<int> updates{0};
};

// A peer's cursor as the input controller reports it.
inline OrvaneCursor cursor(const std::string& user, const std::string& name, float x, float y, OrvaneCursorType type,
                           OrvaneAlign align, OvColor color = {1, 0, 0, 1}) {
  OrvaneCursor c;
  c.user = {user, "app"};
  c.name = name;
  c.x = x;
  c.y = y;
  c.type = type;
  c.align = align;
  c.color = color;
  return c;
}

// Manual FFRT time with the trail's clock moving in step, so a tick at t prunes against t. No
// timer may be left when a test ends; a fixture that holds an overlay releases it in release().
class ManualTrailTime : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zv::platform::setFfrtManualTime(true)); }
  void TearDown() override {
    release();
    EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 0u);
    zv::platform::setFfrtManualTime(false);
  }
  virtual void release() {}
  // Moves the FFRT time and the trail's clock together, 10 ms at a time.
  void advance(int64_t ms) {
    for (int64_t step = 0; step < ms; step += 10) {
      clock += 10;
      zv::platform::advanceFfrtTime(10);
    }
  }
  OrvaneWbLabelRenderDelegate::TickSource clockSource() {
    return [this] { return clock; };
  }

  int64_t clock = 1000;
};

// A shape of a given kind whose region reads back exactly as last set. Each gets its own shape id
// unless one is given (a shape replaced under the same id).
class RegionShape : public COvShapeBase {
 public:
  RegionShape(OvWbDrawType type, OvRectRgn rgn, std::string id = nextId())
      : COvShapeBase({{"u", "a"}, std::move(id)}, "doc0-1", {"u", "a"}), type_(type), rgn_(rgn) {}
  void getType(OvWbDrawType& type) override { type = type_; }
  void getShapeRect(OvRectRgn& rgn) override { rgn = rgn_; }
  void setShapeRect(const OvRectRgn& rgn) override {
    rgn_ = rgn;
    ++writes;
  }
  OvRectRgn region() const { return rgn_; }
  int writes = 0;

 private:
  static std::string nextId() {
    static std::atomic<int> next{0};
    return "s" + std::to_string(next++);
  }
  OvWbDrawType type_;
  OvRectRgn rgn_;
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A canvas bound to RGBA memory, transparent unless a fill is given.
class CanvasOver {
 public:
  CanvasOver(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = fill.r;
      pixels[i + 1] = fill.g;
      pixels[i + 2] = fill.b;
      pixels[i + 3] = fill.a;
    }
    OH_Drawing_Image_Info info{w, h, COLOR_FORMAT_RGBA_8888, ALPHA_FORMAT_UNPREMUL};
    bitmap_ = OH_Drawing_BitmapCreateFromPixels(&info, pixels.data(), static_cast<uint32_t>(w * 4));
    canvas = OH_Drawing_CanvasCreate();
    OH_Drawing_CanvasBind(canvas, bitmap_);
  }
  ~CanvasOver() {
    OH_Drawing_CanvasDestroy(canvas);
    OH_Drawing_BitmapDestroy(bitmap_);
  }
  CanvasOver(const CanvasOver&) = delete;
  CanvasOver& operator=(const CanvasOver&) = delete;

  std::vector<RecordedOperation> record() const { return zv::platform::drawing::canvasOperations(canvas); }
  std::vector<RecordedOperation> record(DrawOp op) const {
    std::vector<RecordedOperation> out;
    for (const RecordedOperation& r : record())
      if (r.op == op) out.push_back(r);
    return out;
  }
  Rgba at(int x, int y) const {
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  int width, height;
  std::vector<uint8_t> pixels;
  OH_Drawing_Canvas* canvas = nullptr;

 private:
  OH_Drawing_Bitmap* bitmap_ = nullptr;
};

}  // namespace overlaytest
