// Cost of growing a live stroke by one point at different lengths (should not depend on the
// length), and of tessellating filled polygons.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "drawing/COvShapeDrawBase.h"

namespace {

OvRenderContext gContext;

std::unique_ptr<COvShapeDrawBase> makeDrawer(OvFillType fill) {
  auto d = std::make_unique<COvShapeDrawBase>();
  d->setContext(&gContext);
  OvShapeObjStyle style;
  style.lineWidth = 4;
  style.fillType = fill;
  d->setStyle(style);
  return d;
}

// A wavy finger stroke.
OvPath strokePoint(int i) {
  OvPath cmd;
  cmd.type = kOvPathLineTo;
  cmd.p = {static_cast<float>(i) * 2.0f, 40.0f * std::sin(static_cast<float>(i) * 0.05f)};
  return cmd;
}

// Appending points N .. N + 9 (N the argument) to a stroke that already has N - 1 points; the
// reported time is per appended point. Building the stroke is not timed.
void BM_AppendPoint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  constexpr int kTimed = 10;
  for (auto _ : state) {
    auto d = makeDrawer(kOvFillNone);
    d->moveTo(strokePoint(0).p);
    d->genPathPoint();
    for (int i = 1; i < n - 1; ++i) {
      d->appendPathPoint(strokePoint(i));
      if (i == 1) d->setupVertex(); else d->appendStroke(0);
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = n - 1; i < n - 1 + kTimed; ++i) {
      d->appendPathPoint(strokePoint(i));
      d->appendStroke(0);
    }
    benchmark::DoNotOptimize(d->vertices().data());
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / kTimed);
  }
}
BENCHMARK(BM_AppendPoint)->Arg(100)->Arg(3000)->UseManualTime()->Iterations(400);

// Flattening and fill expansion of an N-point polygon.
void BM_FillTessellation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto d = makeDrawer(kOvFillColor);
  for (auto _ : state) {
    d->moveTo({100, 0});
    for (int i = 1; i < n; ++i) {
      const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(n);
      d->lineTo({100 * std::cos(a), 100 * std::sin(a)});
    }
    d->closePath();
    d->genPathPoint();
    d->setupVertex();
    benchmark::DoNotOptimize(d->vertices().data());
  }
}
BENCHMARK(BM_FillTessellation)->Arg(15)->Arg(2500);

}  // namespace

BENCHMARK_MAIN();
