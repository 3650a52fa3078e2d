// A render thread draws a page (with its own headless context) while another thread edits it and
// changes its view through the canvas: run under ThreadSanitizer, this shows that every piece of
// state both threads touch is guarded.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "CanvasTestKit.h"
#include "HeadlessGlContext.h"
#include "canvas/COrvaneWbCanvasPdfImpl.h"
#include "drawing/COvGraphicsDrawGL.h"

using namespace canvastest;

namespace {

// Callbacks can arrive on the render thread. The atomic counters keep those increments and the
// main thread's final reads free of data races.
struct CountingCb : IOrvaneWbCanvas::CanvasCb {
  void onSnapshotNotify(OrvaneResult, const std::string&) override { ++snapshots; }
  void onDrawRgnUpdate(OvPoint, OvSize, OvPoint) override { ++rgns; }
  void onViewInfoUpdate(OvPoint, OvPoint) override {}
  std::atomic<int> snapshots{0};
  std::atomic<int> rgns{0};
};

// The editor starts once the first pass is drawn, and the render thread keeps drawing until it has
// drawn a pass that began after the last edit: the two overlap whatever the scheduler does.
void runRenderAndEdit(IOrvaneWbCanvas& canvas) {
  std::atomic<bool> editsDone{false};
  std::atomic<int> passes{0};
  std::mutex m;
  std::condition_variable cv;
  bool renderReady = false;
  // renderReady and glOk are written only under m, and the editing thread reads them under m.
  bool glOk = false;

  std::thread render([&] {
    // The context is created, used and destroyed entirely on the render thread.
    zvtest::HeadlessGlContext gl(zvtest::HeadlessGlContext::Options{128, 96, 3, EGL_NO_CONTEXT});
    std::unique_ptr<IOvGraphicsDraw> backend;
    // Without a working context there is no backend. glOk then stays false, and the test fails at
    // the ASSERT below.
    if (gl.ok()) backend.reset(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr));
    if (backend) backend->setViewport(0, 0, 128, 96);
    auto pass = [&] {
      canvas.draw(backend.get(), true);
      canvas.drawTex(backend.get(), true);
      // fetch_add returns the earlier count, so passes 0, 25, 50 and so on also write an offscreen
      // snapshot. The very first pass therefore produces at least one snapshot.
      if (passes.fetch_add(1) % 25 == 0) {
        canvas.drawOsr(backend.get(), kOrvaneSnapshotThumbnail, ::testing::TempDir() + "canvas_thread.png");
      }
    };
    // One full pass is drawn before the ready signal, so every edit overlaps drawing that has
    // already started.
    if (backend) pass();
    {
      std::lock_guard<std::mutex> lock(m);
      renderReady = true;
      glOk = backend != nullptr;
    }
    cv.notify_all();
    // The render thread signals before giving up, so the waiting thread wakes and sees glOk false
    // instead of blocking.
    if (!backend) return;
    for (;;) {
      // editsDone is read before the pass, not after. If it was already set, the pass that follows
      // began after the last edit.
      const bool last = editsDone.load();
      pass();
      if (last) break;
    }
    // Runs while the context still exists, before gl is destroyed at the end of the lambda.
    canvas.clearDraw(backend.get());
  });
  {
    std::unique_lock<std::mutex> lock(m);
    // The predicate covers both spurious wakeups and a notify sent before this wait began.
    cv.wait(lock, [&] { return renderReady; });
  }
  ASSERT_TRUE(glOk);

  OvShapeObjInfo image = rectRecord(0, 0, 300, 200, kOvOrderBg);
  image.type = kOvDrawImage;
  // The ids cycle through 20 remote and 7 local names, so most calls update or replace existing
  // shapes. The views, background and clears also change along the way.
  for (int i = 0; i < 200; ++i) {
    const std::string id = "s" + std::to_string(i % 20);
    canvas.drawShapeObj(idOf(kYou, id), kYou, penRecord({0, 0, 10.0f * i, 50, 120, 90}, 3, {1, 0, 0, 1}));
    canvas.createShapeObj(idOf(kMe, "local" + std::to_string(i % 7)), kOvDrawRect, {1.0f * i, 5});
    canvas.setWhiteboardSeenArea({static_cast<float>(i % 13), 0}, {1.0f + (i % 3) * 0.25f, 1});
    canvas.setWhiteboardViewSize({128.0f + (i % 2), 96});
    canvas.setWhiteboardHFlip(i % 5 == 0);
    canvas.setWhiteboardAspectSize({300, 200});
    canvas.setWhiteboardScissorRect({0, 0}, {300, 200});
    canvas.setBgColor({1, 1, 1, 1});
    if (i % 10 == 0) canvas.drawShapeObj(idOf(kYou, "bg"), kYou, image);
    canvas.getBgShapeObj();
    canvas.getMediaShapeObj(idOf(kYou, id));
    std::shared_ptr<IOvShapeObj> hit;
    canvas.findShapeObj(OvPoint{20, 20}, false, hit);
    if (i % 17 == 0) canvas.clearUserShapeObj(kYou, kOrvaneClearShapes | kOrvaneClearBackground);
    if (i % 31 == 0) canvas.clearShapeObj(idOf(kMe, "local3"));
    OvPoint off, scale;
    canvas.getWhiteboardViewInfo(off, scale);
  }
  // Set after the last edit. join then waits for the one further pass that observes it.
  editsDone = true;
  render.join();
}

}  // namespace

// A fixed-mode page seen by an admin must report at least one draw region and one snapshot.
TEST(CanvasThreads, RenderThreadDrawsWhileAnotherThreadEdits) {
  TestFactory factory;
  CountingCb cb;
  COrvaneWbCanvasImpl canvas("doc0-1", "doc0", &factory, nullptr);
  canvas.initialize(kOrvaneWbModeFixed, propFor(kMe, kOrvaneRoleAdmin), &cb);
  runRenderAndEdit(canvas);
  EXPECT_GT(cb.rgns.load(), 0);
  EXPECT_GT(cb.snapshots.load(), 0);
}

// For the PDF page canvas, only snapshot notifications are checked.
TEST(CanvasThreads, PdfCanvasRenderThreadDrawsWhileAnotherThreadEdits) {
  TestFactory factory;
  CountingCb cb;
  COrvaneWbCanvasPdfImpl canvas("pdf-page", "doc1", &factory, nullptr);
  canvas.initialize(kOrvaneWbModeFixed, propFor(kMe, kOrvaneRoleAdmin), &cb);
  runRenderAndEdit(canvas);
  EXPECT_GT(cb.snapshots.load(), 0);
}
