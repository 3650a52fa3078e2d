// The real path of a live stroke on the headless GL context: append point N to the shape, then the
// frame: clear the view, the texture pass (highlighter), the stroke's upload and draw, and
// glFinish so the GPU work is inside the measurement. A pen draws its settled part through its
// layer (only the triangles new since the last frame) and its unsettled end directly; a
// highlighter adds to its kept target and composites only its cells. Points
// 1 .. N-1 are appended and drawn frame by frame before timing, so the buffers and the layer are in
// the state a live stroke leaves them in.
//
// The pen also into a 4-sample framebuffer, as the render's window.
//
// Also the first frame of a received 8000 x 8000 highlighter: time and render-target memory.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "HeadlessGlContext.h"
#include "MultisampledFramebuffer.h"
#include "drawing/COvGraphicsDrawGL.h"
#include "shapes/COvShapeDrawHighlighter.h"
#include "shapes/COvShapeHighlighter.h"
#include "shapes/COvShapePath.h"

namespace {

constexpr int kViewW = 1280;
constexpr int kViewH = 720;

// A wavy finger stroke that stays in the view.
OvPoint strokePoint(int i) {
  const float t = static_cast<float>(i);
  return {40.0f + std::fmod(t * 0.4f, 1200.0f), 360.0f + 250.0f * std::sin(t * 0.01f) + 20.0f * std::sin(t * 0.3f)};
}

long residentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

struct View {
  zvtest::HeadlessGlContext gl{zvtest::HeadlessGlContext::Options{kViewW, kViewH, 3, EGL_NO_CONTEXT}};
  std::unique_ptr<IOvGraphicsDraw> backend;
  OvRenderContext ctx;
  GLuint framebuffer = 0;  // 0, or a 4-sample framebuffer as the render's window has
  GLuint renderbuffers[2] = {0, 0};
  explicit View(bool multisampled = false) {
    backend.reset(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr));
    ctx.viewSize = {kViewW, kViewH};
    ctx.boardWidth = kViewW;
    ctx.boardHeight = kViewH;
    if (multisampled && gl.ok()) {
      framebuffer = zvtest::makeMultisampledFramebuffer(kViewW, kViewH, renderbuffers);
    }
  }
  ~View() {
    if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
    if (renderbuffers[0] != 0) glDeleteRenderbuffers(2, renderbuffers);
  }
  // One frame of the render: the texture pass, then the view pass.
  void frame(COvShapeBase& shape) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    shape.drawTex(backend.get());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    backend->setViewport(0, 0, kViewW, kViewH);
    OvMat4 proj, identity;
    identity.setIdentity();
    proj.setIdentity();
    proj.scale(2.0f / kViewW, 2.0f / kViewH, 1);
    proj.translate(-1, 1, 0);
    proj.transpose();
    backend->setTransform(proj, identity);
    backend->beginDraw({1, 1, 1, 1}, false, {kViewW, kViewH}, {0, 0, kViewW, kViewH});
    shape.draw(backend.get());
    glFinish();
  }
};

std::unique_ptr<COvShapeBase> makeLive(OvWbDrawType type, View& view) {
  const OvShapeID id{{"u", "a"}, "1"};
  std::unique_ptr<COvShapeBase> s;
  if (type == kOvDrawHighlighter) {
    s = std::make_unique<COvShapeHighlighter>(id, "doc0-1", orvane::UserID{"u", "a"});
  } else {
    s = std::make_unique<COvShapePath>(id, "doc0-1", orvane::UserID{"u", "a"});
  }
  s->setContext(&view.ctx);
  OvShapeObjStyle st;
  st.lineWidth = 6;
  st.lineColor = {1, 0, 0, 0.5f};
  st.fillType = kOvFillNone;
  s->setStyle(st);
  s->setVersion(kOvPointsFmtV1);
  return s;
}

// The CPU and upload part of a pen frame alone: the stroke's vertices are brought up to date and
// what changed is uploaded, but nothing is drawn.
void uploadOnly(View& view, COvShapeBase& shape) {
  auto* d = static_cast<COvShapeDrawPath*>(shape.drawer());
  d->drawTex(view.backend.get());  // binds the frame
  d->prepareDraw(false);
  glFinish();
}

// Time of appending point N (the argument) and the frame (or only its upload), for points
// N .. N + 39.
void liveStroke(benchmark::State& state, OvWbDrawType type, bool drawIt = true, bool multisampled = false) {
  View view(multisampled);
  if (!view.gl.ok()) {
    state.SkipWithError(view.gl.error().c_str());
    return;
  }
  auto shape = makeLive(type, view);
  const int n = static_cast<int>(state.range(0));
  shape->setStartPoint(strokePoint(0));
  for (int i = 1; i < n; ++i) {
    shape->addPoint(strokePoint(i));
    if (drawIt) view.frame(*shape); else uploadOnly(view, *shape);
  }
  int i = n;
  const bool pen = type == kOvDrawPen && drawIt;
  const auto* pathDrawer = static_cast<const COvShapeDrawPath*>(shape->drawer());
  const auto* highlighter =
      type == kOvDrawHighlighter ? static_cast<const COvShapeDrawHighlighter*>(shape->drawer()) : nullptr;
  int wholeTargets = 0;
  for (auto _ : state) {
    const size_t before = shape->drawer()->vertices().size();
    const auto t0 = std::chrono::steady_clock::now();
    shape->addPoint(strokePoint(i++));
    if (drawIt) view.frame(*shape); else uploadOnly(view, *shape);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    // A pen's point must have reached its vertices, and the frame its layer (every settled vertex
    // in it). (The highlighter's butt-capped stroke skips points closer than half its width.)
    const size_t after = shape->drawer()->vertices().size();
    if (pen && (after == before || pathDrawer->strokeLayer().drawnVertices() + 300 < after)) {
      state.SkipWithError("the frame did not draw the new point");
      break;
    }
    // A highlighter's new point goes into its kept target; now and then a stroke outgrows its
    // target and gets a new one, drawn whole.
    if (highlighter != nullptr && after != before) {
      if (!highlighter->targetLayer().active()) {
        state.SkipWithError("the highlighter's target was not kept");
        break;
      }
      if (highlighter->targetLayer().updateVertices() >= after) ++wholeTargets;
    }
  }
  if (highlighter != nullptr && wholeTargets > 2) state.SkipWithError("the highlighter's target was drawn whole");
  state.counters["vertices"] = static_cast<double>(shape->drawer()->vertices().size());
  state.counters["path_points"] = static_cast<double>(shape->drawer()->pathPoints().size());
  if (pen) {
    state.counters["direct_vertices"] = static_cast<double>(pathDrawer->strokeLayer().directVertices());
    state.counters["layer_MiB"] = static_cast<double>(pathDrawer->strokeLayer().bytes()) / (1024.0 * 1024.0);
    state.counters["composite_rects"] = static_cast<double>(pathDrawer->strokeLayer().compositeRects());
  }
  if (highlighter != nullptr) {
    state.counters["target_vertices"] = static_cast<double>(highlighter->targetLayer().updateVertices());
    state.counters["target_cells"] = static_cast<double>(highlighter->targetLayer().areas().size());
    state.counters["whole_targets"] = wholeTargets;
  }
  shape->clearDraw(view.backend.get());
}

void BM_LivePenFrame(benchmark::State& state) { liveStroke(state, kOvDrawPen); }
void BM_LivePenUpload(benchmark::State& state) { liveStroke(state, kOvDrawPen, false); }
void BM_LivePenFrameMultisampled(benchmark::State& state) { liveStroke(state, kOvDrawPen, true, true); }
void BM_LiveHighlighterFrame(benchmark::State& state) { liveStroke(state, kOvDrawHighlighter); }
BENCHMARK(BM_LivePenFrame)->Arg(100)->Arg(3000)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LivePenFrameMultisampled)->Arg(100)->Arg(3000)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LivePenUpload)->Arg(100)->Arg(3000)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveHighlighterFrame)->Arg(100)->Arg(3000)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

// First frame of a received highlighter spanning 8000 x 8000 board units, in a 1280 x 720 view.
void BM_HugeHighlighterFirstFrame(benchmark::State& state) {
  View view;
  if (!view.gl.ok()) {
    state.SkipWithError(view.gl.error().c_str());
    return;
  }
  double targetBytes = 0, rssGrowth = 0;
  for (auto _ : state) {
    auto shape = makeLive(kOvDrawHighlighter, view);
    OvShapeObjInfo info;
    info.type = kOvDrawHighlighter;
    info.fmtVersion = kOvPointsFmtLines;
    info.flags = kOvInfoPoints | kOvInfoFmtVersion;
    for (int k = 0; k <= 40; ++k) {  // a zig-zag over the whole 8000 x 8000 square
      info.points.push_back(static_cast<float>(k * 200));
      info.points.push_back(k % 2 ? 8000.0f : 0.0f);
    }
    shape->setShapeInfo(info);
    const long before = residentKiB();
    const auto t0 = std::chrono::steady_clock::now();
    view.frame(*shape);
    const auto t1 = std::chrono::steady_clock::now();
    rssGrowth = static_cast<double>(residentKiB() - before) * 1024.0;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    auto* d = static_cast<COvShapeDrawHighlighter*>(shape->drawer());
    // Texture (4 bytes per pixel) plus the 4-sample RGBA8 renderbuffer (16 bytes per pixel).
    targetBytes = 20.0 * d->texWidth() * d->texHeight();
    state.counters["tex_w"] = d->texWidth();
    state.counters["tex_h"] = d->texHeight();
    shape->clearDraw(view.backend.get());
  }
  state.counters["target_MiB"] = targetBytes / (1024.0 * 1024.0);
  state.counters["rss_growth_MiB"] = rssGrowth / (1024.0 * 1024.0);
}
BENCHMARK(BM_HugeHighlighterFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
