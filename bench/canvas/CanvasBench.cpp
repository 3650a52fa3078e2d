// Drawing passes of one unchanged page of pen strokes on the headless context: through the page
// layer against the empty page, and without the layer against the floor of the same triangles
// drawn from one buffer in one draw call; and the cost of adding or updating one shape on a page
// of 10,000.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGlContext.h"
#include "canvas/COrvaneWbCanvasImpl.h"
#include "canvas/ShapeOrder.h"
#include "drawing/COvGraphicsDrawGL.h"
#include "factory/COvShapeFactory.h"
#include "pictures/OvGLDraw.h"
#include "shapes/IOvShapeObj.h"

namespace {

constexpr int kViewW = 1280;
constexpr int kViewH = 720;
const orvane::UserID kPeer{"peer", "app"};

// Counts vertex uploads (each one follows a tessellation) and draw calls, and can keep a copy of
// every uploaded strip joined into one strip.
class CountingBackend : public COvGraphicsDrawGL {
 public:
  CountingBackend() : COvGraphicsDrawGL(nullptr) {}
  bool setVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& p, const std::vector<OvPoint>& t) override {
    ++uploads;
    if (capture) append(p, t);
    return COvGraphicsDrawGL::setVertexData(vb, p, t);
  }
  bool createVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& p, const std::vector<OvPoint>& t) override {
    ++uploads;
    if (capture) append(p, t);
    return COvGraphicsDrawGL::createVertexData(vb, p, t);
  }
  void drawVertexData(const OvVertexBuffer& vb, const float* color, int count, uint32_t width,
                      const float* matrix) override {
    ++drawCalls;
    triangles += count > 2 ? count - 2 : 0;
    COvGraphicsDrawGL::drawVertexData(vb, color, count, width, matrix);
  }
  void append(const std::vector<OvPoint>& p, const std::vector<OvPoint>& t) {
    if (p.empty()) return;
    if (!joined.empty()) {
      // Two repeated vertices join the strips with triangles of no area.
      joined.push_back(joined.back());
      joinedTex.push_back(joinedTex.back());
      joined.push_back(p.front());
      joinedTex.push_back(t.empty() ? OvPoint{} : t.front());
    }
    joined.insert(joined.end(), p.begin(), p.end());
    if (t.size() == p.size()) {
      joinedTex.insert(joinedTex.end(), t.begin(), t.end());
    } else {
      joinedTex.resize(joined.size());
    }
  }
  int64_t uploads = 0;
  int64_t drawCalls = 0;
  int64_t triangles = 0;
  bool capture = false;
  std::vector<OvPoint> joined;
  std::vector<OvPoint> joinedTex;
};

OvShapeObjInfo stroke(int i) {
  OvShapeObjInfo info;
  info.type = kOvDrawPen;
  const float y0 = static_cast<float>((i * 7) % kViewH);
  const float x0 = static_cast<float>((i * 13) % (kViewW - 250));
  for (int k = 0; k < 50; ++k) {
    info.points.push_back(x0 + 5.0f * k);
    info.points.push_back(y0 + static_cast<float>((k % 5) * 3));
  }
  info.style.lineColor = {0.1f, 0.2f, 0.8f, 1};
  info.style.lineWidth = 3;
  info.order = kOvOrderNormal;
  char time[32];
  std::snprintf(time, sizeof time, "2024-01-01T00:%02d:%02d.%03dZ", (i / 60000) % 60, (i / 1000) % 60, i % 1000);
  info.orderTime = time;
  info.visible = true;
  info.fmtVersion = kOvPointsFmtLines;
  info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoOrder | kOvInfoVisible | kOvInfoFmtVersion;
  return info;
}

struct Page {
  explicit Page(int strokes) : canvas("doc0-1", "doc0", &factory, nullptr) {
    OrvaneWbCanvasProp prop;
    prop.user = {"me", "app"};
    prop.bgColor = {1, 1, 1, 1};
    canvas.initialize(kOrvaneWbModeFree, prop, nullptr);
    canvas.setWhiteboardViewSize({kViewW, kViewH});
    for (int i = 0; i < strokes; ++i) {
      OvShapeID id{kPeer, "s"};
      id.id += std::to_string(i);
      canvas.drawShapeObj(id, kPeer, stroke(i));
    }
  }
  COvShapeFactory factory;
  COrvaneWbCanvasImpl canvas;
};

zvtest::HeadlessGlContext& context() {
  static zvtest::HeadlessGlContext gl(zvtest::HeadlessGlContext::Options{kViewW, kViewH, 3, EGL_NO_CONTEXT});
  return gl;
}

// Passes over an unchanged page: through the page layer (the settled strokes are copied from it)
// or, with the layer off, every stroke drawn every pass. 0 strokes is the empty page the layered
// page of 10,000 is compared with.
void drawPasses(benchmark::State& state, bool pageLayer) {
  if (!context().ok()) {
    state.SkipWithError(context().error().c_str());
    return;
  }
  CountingBackend backend;
  backend.setViewport(0, 0, kViewW, kViewH);
  Page page(static_cast<int>(state.range(0)));
  page.canvas.enablePageLayer(pageLayer);
  page.canvas.draw(&backend, true);  // the first pass tessellates and uploads every stroke
  page.canvas.draw(&backend, true);  // the second puts the settled strokes into the layer
  glFinish();
  const int64_t firstUploads = backend.uploads;
  backend.uploads = backend.drawCalls = backend.triangles = 0;
  const uint64_t redraws = page.canvas.pageLayerStats().redraws;
  for (auto _ : state) {
    page.canvas.draw(&backend, true);
    glFinish();
  }
  // An unchanged page must not have been drawn into the layer again.
  if (page.canvas.pageLayerStats().redraws != redraws) state.SkipWithError("the layer was drawn again");
  uint32_t own = 0, total = 0, drawn = 0;
  page.canvas.getObjCountInfo(own, total, drawn);
  if (drawn != static_cast<uint32_t>(state.range(0))) state.SkipWithError("not every stroke was shown");
  const double passes = static_cast<double>(state.iterations());
  state.counters["strokes"] = static_cast<double>(state.range(0));
  state.counters["first_pass_uploads"] = static_cast<double>(firstUploads);
  state.counters["uploads_per_pass"] = static_cast<double>(backend.uploads) / passes;
  state.counters["draw_calls_per_pass"] = static_cast<double>(backend.drawCalls) / passes;
  state.counters["triangles_per_pass"] = static_cast<double>(backend.triangles) / passes;
  state.counters["layer_MiB"] = static_cast<double>(page.canvas.pageLayerStats().bytes) / (1024.0 * 1024.0);
  page.canvas.clearDraw(&backend);
}

void BM_DrawPass(benchmark::State& state) { drawPasses(state, true); }
void BM_DrawPassNoLayer(benchmark::State& state) { drawPasses(state, false); }
BENCHMARK(BM_DrawPass)->Arg(0)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPassNoLayer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: the same triangles, one buffer, one draw call, with the same pass set-up and clear.
void BM_DrawFloorOneCall(benchmark::State& state) {
  if (!context().ok()) {
    state.SkipWithError(context().error().c_str());
    return;
  }
  CountingBackend backend;
  backend.setViewport(0, 0, kViewW, kViewH);
  {
    Page page(static_cast<int>(state.range(0)));
    backend.capture = true;
    page.canvas.draw(&backend, true);
    backend.capture = false;
    page.canvas.clearDraw(&backend);
  }
  OvVertexBuffer vb;
  backend.COvGraphicsDrawGL::createVertexData(vb, backend.joined, backend.joinedTex);
  backend.COvGraphicsDrawGL::setVertexData(vb, backend.joined, backend.joinedTex);
  OvGLDraw glDraw;
  glDraw.setBgColor({1, 1, 1, 1});
  const float color[4] = {0.1f, 0.2f, 0.8f, 1};
  OvMat4 identity;
  identity.setIdentity();
  const int count = static_cast<int>(backend.joined.size());
  for (auto _ : state) {
    glDraw.setupDraw(&backend, kViewW, kViewH, 0, 0, 1, 1, 0, 0);
    glDraw.draw(&backend);
    backend.COvGraphicsDrawGL::drawVertexData(vb, color, count, 3, identity.get());
    glFinish();
  }
  state.counters["strokes"] = static_cast<double>(state.range(0));
  state.counters["vertices"] = count;
  backend.destroyVertexData(vb);
}
BENCHMARK(BM_DrawFloorOneCall)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A new shape (the newest of its class) on a page of 10,000, then removed again untimed.
void BM_AddShape(benchmark::State& state) {
  Page page(10000);
  const OvShapeObjInfo info = stroke(20000);
  int i = 0;
  for (auto _ : state) {
    OvShapeID id{kPeer, "new"};
    id.id += std::to_string(i++);
    page.canvas.drawShapeObj(id, kPeer, info);
    state.PauseTiming();
    page.canvas.clearShapeObj(id);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddShape)->Unit(benchmark::kMicrosecond);

// A received update of a shape in the middle of a page of 10,000 (its order unchanged).
void BM_UpdateShape(benchmark::State& state) {
  Page page(10000);
  const OvShapeID id{kPeer, "s5000"};
  OvShapeObjInfo info = stroke(5000);
  for (auto _ : state) {
    info.points[0] += 0.5f;
    page.canvas.drawShapeObj(id, kPeer, info);
  }
}
BENCHMARK(BM_UpdateShape)->Unit(benchmark::kMicrosecond);

// What every change cost when the whole list was re-sorted: the ordering procedure over 10,000.
void BM_FullSort(benchmark::State& state) {
  std::vector<ShapeOrderKey> keys;
  for (int i = 0; i < 10000; ++i) keys.push_back({kOvOrderNormal, stroke(i).orderTime});
  for (auto _ : state) benchmark::DoNotOptimize(sortOrderKeys(keys));
}
BENCHMARK(BM_FullSort)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
