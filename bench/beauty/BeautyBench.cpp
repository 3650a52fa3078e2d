// Cost of one I420 frame through the beauty pipeline at 640x480 and 1280x720, effects off and all
// on, split into upload, chain, read-back and finish (wall time; the chain's GPU work lands in the
// read-back, which waits for it); beside libyuv's I420 -> ARGB -> I420 round
// trip and the scalar CPU model of the same chain on the same frame.
//
// BM_CallingThreadCpu is the figure a host cares about: the CPU time its own thread spends inside
// ProcessSkinBeauty, made exactly as the host makes it (no timings, no extra waits), measured with
// CLOCK_THREAD_CPUTIME_ID, next to libyuv's round trip of the same 720p frame timed the same way in
// the same iteration. Every iteration checks, outside the timed spans, that both wrote their whole
// result: the beauty output equals the first frame's output byte for byte and libyuv's planes,
// cleared before the call, equal its first result. Its counters are medians over the iterations;
// "ratio" is beauty / libyuv. BM_BeautyFrame splits a frame into parts, each with its wall time
// and the calling thread's CPU time ("_cpu_ms").
#include <benchmark/benchmark.h>
#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CpuReference.h"
#include "GpuBeautyFace.h"
#include "HeadlessGlContext.h"
#include "common/FrameStopwatch.h"
#include "common/Image.h"
#include "component/LutTables.h"

namespace {

using FennoBeauty::GpuBeautyFace;
namespace ref = FennoBeauty::reference;

struct Frame {
  int w, h;
  std::vector<uint8_t> y, u, v;
  Frame(int width, int height) : w(width), h(height), y(width * height), u(width * height / 4), v(width * height / 4) {
    std::mt19937 random(1);
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x) y[r * w + x] = static_cast<uint8_t>(120 + (x + r) % 60 + random() % 16);
    for (size_t i = 0; i < u.size(); ++i) {
      u[i] = static_cast<uint8_t>(110 + i % 13);
      v[i] = static_cast<uint8_t>(150 + i % 7);
    }
  }
  VideoFrame record() {
    VideoFrame f{};
    f.type = I420;
    f.width = w;
    f.height = h;
    f.data_y = y.data();
    f.data_u = u.data();
    f.data_v = v.data();
    f.stride_y = w;
    f.stride_u = w / 2;
    f.stride_v = w / 2;
    return f;
  }
};

const std::string kFilter = std::string(FB_LUT_FIXTURE_DIR) + "/lut_channel_swap.png";

BeautyFaceConfig configFor(bool allOn) {
  BeautyFaceConfig c{};
  c.res_path = "";
  c.lut_path = kFilter.c_str();
  if (!allOn) return c;
  c.buf_en = true;
  c.buf_val = 0.9f;
  c.shape_val = 0.3f;
  c.reso_val = 0.1f;
  c.white_en = true;
  c.white_val = 0.6f;
  c.lut_en = true;
  c.lut_val = 0.5f;
  c.rosy_en = true;
  c.rosy_val = 0.5f;
  return c;
}

// Initialises `face` on the host's context with effects off or all on; false (and the benchmark
// skipped) when that fails.
bool startFace(benchmark::State& state, zvtest::HeadlessGlContext& host, GpuBeautyFace& face, bool allOn) {
  if (!host.ok()) {
    state.SkipWithError("no EGL context");
    return false;
  }
  if (face.Initialize(host.context()) != 1) {
    state.SkipWithError("Initialize failed");
    return false;
  }
  face.SetBeautyFilterConfig(true, configFor(allOn));
  return true;
}

void BM_BeautyFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const bool allOn = state.range(2) != 0;
  zvtest::HeadlessGlContext host;
  GpuBeautyFace face;
  if (!startFace(state, host, face, allOn)) return;
  Frame frame(w, h);
  VideoFrame warm = frame.record();
  face.ProcessSkinBeauty(&warm);
  FennoBeauty::FrameTimings timings;
  std::vector<FennoBeauty::FrameTimings> frames;
  face.setFrameTimings(&timings);
  for (auto _ : state) {
    VideoFrame record = frame.record();
    benchmark::DoNotOptimize(face.ProcessSkinBeauty(&record));
    frames.push_back(timings);
  }
  using Part = double FennoBeauty::FrameTimings::*;
  const std::pair<const char*, Part> parts[] = {
      {"upload_ms", &FennoBeauty::FrameTimings::uploadMs},
      {"chain_ms", &FennoBeauty::FrameTimings::chainMs},
      {"readback_ms", &FennoBeauty::FrameTimings::readbackMs},
      {"finish_ms", &FennoBeauty::FrameTimings::finishMs},
      {"upload_cpu_ms", &FennoBeauty::FrameTimings::uploadCpuMs},
      {"chain_cpu_ms", &FennoBeauty::FrameTimings::chainCpuMs},
      {"readback_cpu_ms", &FennoBeauty::FrameTimings::readbackCpuMs},
      {"finish_cpu_ms", &FennoBeauty::FrameTimings::finishCpuMs}};
  for (const auto& [name, part] : parts) {
    double sum = 0;
    for (const FennoBeauty::FrameTimings& f : frames) sum += f.*part;
    state.counters[name] = frames.empty() ? 0 : sum / static_cast<double>(frames.size());
  }
}
BENCHMARK(BM_BeautyFrame)
    ->ArgNames({"w", "h", "effects"})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LibyuvRoundTrip(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Frame frame(w, h);
  std::vector<uint8_t> argb(static_cast<size_t>(w) * h * 4);
  Frame out(w, h);
  for (auto _ : state) {
    libyuv::I420ToARGB(frame.y.data(), w, frame.u.data(), w / 2, frame.v.data(), w / 2, argb.data(), w * 4, w, h);
    libyuv::ARGBToI420(argb.data(), w * 4, out.y.data(), w, out.u.data(), w / 2, out.v.data(), w / 2, w, h);
    benchmark::DoNotOptimize(out.y.data());
  }
}
BENCHMARK(BM_LibyuvRoundTrip)->ArgNames({"w", "h"})->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

bool samePlanes(const Frame& a, const Frame& b) { return a.y == b.y && a.u == b.u && a.v == b.v; }

void clearPlanes(Frame& f) {
  std::fill(f.y.begin(), f.y.end(), 0);
  std::fill(f.u.begin(), f.u.end(), 0);
  std::fill(f.v.begin(), f.v.end(), 0);
}

void libyuvRoundTrip(const Frame& in, std::vector<uint8_t>& argb, Frame& out) {
  const int w = in.w, h = in.h;
  libyuv::I420ToARGB(in.y.data(), w, in.u.data(), w / 2, in.v.data(), w / 2, argb.data(), w * 4, w, h);
  libyuv::ARGBToI420(argb.data(), w * 4, out.y.data(), w, out.u.data(), w / 2, out.v.data(), w / 2, w, h);
}

void BM_CallingThreadCpu(benchmark::State& state) {
  const int w = 1280, h = 720;
  const bool allOn = state.range(0) != 0;
  zvtest::HeadlessGlContext host;
  GpuBeautyFace face;
  if (!startFace(state, host, face, allOn)) return;
  const Frame source(w, h);
  Frame frame(w, h);
  Frame out(w, h);
  std::vector<uint8_t> argb(static_cast<size_t>(w) * h * 4);
  VideoFrame warm = frame.record();
  if (face.ProcessSkinBeauty(&warm) != 1) {
    state.SkipWithError("ProcessSkinBeauty failed");
    return;
  }
  // The results every timed call must reproduce: the same source gives the same output.
  const Frame expectedBeauty = frame;
  if (samePlanes(expectedBeauty, source)) {
    state.SkipWithError("the chain left the frame unchanged");
    return;
  }
  libyuvRoundTrip(source, argb, out);
  const Frame expectedLibyuv = out;
  using FennoBeauty::FrameStopwatch;
  std::vector<double> beautyMs, libyuvMs;
  for (auto _ : state) {
    // The host hands a fresh camera frame each time; the last result was written into this one.
    frame = source;
    clearPlanes(out);
    VideoFrame record = frame.record();
    // libyuv goes first, on a frame just copied into cache: its best case, so the ratio is not
    // flattered by the GPU threads having evicted its data.
    const double start = FrameStopwatch::threadCpuMs();
    libyuvRoundTrip(frame, argb, out);
    const double split = FrameStopwatch::threadCpuMs();
    const int processed = face.ProcessSkinBeauty(&record);
    const double beauty = FrameStopwatch::threadCpuMs() - split;
    const double libyuv = split - start;
    if (processed != 1 || !samePlanes(frame, expectedBeauty)) {
      state.SkipWithError("ProcessSkinBeauty did not write the expected frame");
      break;
    }
    if (!samePlanes(out, expectedLibyuv)) {
      state.SkipWithError("libyuv did not write the expected frame");
      break;
    }
    state.SetIterationTime(beauty * 1e-3);
    beautyMs.push_back(beauty);
    libyuvMs.push_back(libyuv);
  }
  const double beauty = median(beautyMs), libyuv = median(libyuvMs);
  state.counters["beauty_cpu_ms"] = beauty;
  state.counters["libyuv_cpu_ms"] = libyuv;
  state.counters["ratio"] = libyuv > 0 ? beauty / libyuv : 0;
}
BENCHMARK(BM_CallingThreadCpu)
    ->ArgNames({"effects"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);

std::vector<uint8_t> decode(const unsigned char* png, size_t size, int& channels) {
  FennoBeauty::shared_ref<FennoBeauty::Image> image(new FennoBeauty::Image);
  if (!image->InitWithPNGBuffer(png, static_cast<int>(size))) return {};
  channels = static_cast<int>(image->GetChannels());
  return std::vector<uint8_t>(image->GetData(), image->GetData() + image->GetImageSize());
}

void BM_CpuReference(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const bool allOn = state.range(2) != 0;
  Frame frame(w, h);
  int whiteChannels = 3, rosyChannels = 3, filterChannels = 3;
  const auto white = decode(FennoBeauty::GetWhiteB(), FennoBeauty::GetWhiteSZ(), whiteChannels);
  const auto rosy = decode(FennoBeauty::GetRosyB(), FennoBeauty::GetRosySZ(), rosyChannels);
  FennoBeauty::shared_ref<FennoBeauty::Image> filterImage(new FennoBeauty::Image);
  filterImage->InitWithFile(kFilter);
  filterChannels = static_cast<int>(filterImage->GetChannels());
  const std::vector<uint8_t> filter(filterImage->GetData(), filterImage->GetData() + filterImage->GetImageSize());
  Frame out(w, h);
  for (auto _ : state) {
    ref::RgbaImage image =
        ref::convertYuv({frame.y.data(), w, frame.u.data(), w / 2, frame.v.data(), w / 2, 1}, w, h);
    if (allOn) {
      image = ref::skinBuffing(image, 0.9f, 0.3f, 0.1f);
      image = ref::applyLut(image, white, whiteChannels, 0.6f);
      image = ref::applyLut(image, filter, filterChannels, 0.5f);
      image = ref::applyLut(image, rosy, rosyChannels, 0.5f);
    }
    ref::packI420(image, out.y.data(), w, out.u.data(), w / 2, out.v.data(), w / 2, 1);
    benchmark::DoNotOptimize(out.y.data());
  }
}
BENCHMARK(BM_CpuReference)
    ->ArgNames({"w", "h", "effects"})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
