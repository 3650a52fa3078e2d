// Frames with the lookup-table steps folded into the pass before them equal, byte for byte, the
// same frames drawn one pass per step: on several images (noise over skin tones, a full-range
// gradient, hard edges, flat extremes) at a small odd size and the skin picture at 1280 x 720,
// for every combination of smoothing, whitening, colour filter and rosy tone, with strengths that include
// full and negative ones. Each case also checks that folding really ran fewer passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ApiTestSupport.h"
#include "GpuBeautyFace.h"
#include "component/RenderChainComponent.h"

namespace FennoBeauty::test {
namespace {

using Planes = fbtest::I420Frame;

bool samePlanes(const Planes& a, const Planes& b) { return a.y == b.y && a.u == b.u && a.v == b.v; }

enum class Picture { SkinNoise, Gradient, Edges, Extremes };

Planes picture(Picture kind, int w, int h) {
  Planes p(w, h);
  std::mt19937 random(7);
  for (int r = 0; r < h; ++r) {
    for (int x = 0; x < w; ++x) {
      int value = 0;
      switch (kind) {
        case Picture::SkinNoise: value = 150 + (x + r) % 40 + static_cast<int>(random() % 25) - 12; break;
        case Picture::Gradient: value = (x * 255) / (w - 1); break;
        case Picture::Edges: value = ((x / 3 + r / 5) % 2) ? 235 : 16; break;
        case Picture::Extremes: value = (x < w / 2) ? 0 : 255; break;
      }
      p.Y(x, r) = static_cast<uint8_t>(std::clamp(value, 0, 255));
    }
  }
  for (int r = 0; r < h / 2; ++r) {
    for (int x = 0; x < w / 2; ++x) {
      p.U(x, r) = static_cast<uint8_t>(kind == Picture::Extremes ? (x % 2 ? 0 : 255) : 100 + (x * 7 + r) % 40);
      p.V(x, r) = static_cast<uint8_t>(kind == Picture::Extremes ? (r % 2 ? 255 : 0) : 140 + (x + r * 3) % 50);
    }
  }
  return p;
}

class ColorTableFold : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.ok());
    ASSERT_EQ(face_.Initialize(host_.context()), 1);
  }
  // The frame through the chain, folded or one pass per step; the passes the chain ran.
  Planes run(const Planes& input, bool fold, size_t& passes) {
    Planes out = input;
    VideoFrame f = out.frame();
    face_.getChain()->setFoldColorTables(fold);
    EXPECT_EQ(face_.ProcessSkinBeauty(&f), 1);
    passes = face_.getChain()->getLastPassCount();
    return out;
  }

  zvtest::HeadlessGlContext host_;
  GpuBeautyFace face_;
  const std::string lut_ = std::string(FB_LUT_FIXTURE_DIR) + "/lut_channel_swap.png";
};

TEST_F(ColorTableFold, FoldedFramesEqualStepByStepFramesForEveryEffectCombination) {
  struct Strengths {
    float white, filter, rosy;
  };
  const Strengths strengths[] = {{0.6f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, {-0.5f, 0.3f, -0.4f}};
  const Picture pictures[] = {Picture::SkinNoise, Picture::Gradient, Picture::Edges, Picture::Extremes};
  // The production size (on the skin picture, to keep the test short) and a small odd one.
  const int sizes[][2] = {{1280, 720}, {98, 62}};
  int cases = 0;
  for (const auto& size : sizes) {
    for (Picture kind : pictures) {
      if (size[0] == 1280 && kind != Picture::SkinNoise) continue;
      const Planes input = picture(kind, size[0], size[1]);
      for (int effects = 0; effects < 16; ++effects) {
        const Strengths& s = strengths[(effects + static_cast<int>(kind)) % 3];
        BeautyFaceConfig config{};
        config.buf_en = effects & 1;
        config.buf_val = 0.9f;
        config.shape_val = 0.3f;
        config.reso_val = 0.1f;
        config.white_en = effects & 2;
        config.white_val = s.white;
        config.lut_en = effects & 4;
        config.lut_path = lut_.c_str();
        config.lut_val = s.filter;
        config.rosy_en = effects & 8;
        config.rosy_val = s.rosy;
        face_.SetBeautyFilterConfig(true, config);
        size_t foldedPasses = 0, separatePasses = 0;
        const Planes folded = run(input, true, foldedPasses);
        const Planes separate = run(input, false, separatePasses);
        SCOPED_TRACE("size " + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ", picture " +
                     std::to_string(static_cast<int>(kind)) + ", effects " + std::to_string(effects));
        EXPECT_TRUE(samePlanes(folded, separate));
        const int tables = ((effects >> 1) & 1) + ((effects >> 2) & 1) + ((effects >> 3) & 1);
        // Every table folds except the first one when no smoothing step comes before it.
        const size_t foldedTables = tables == 0 ? 0 : (config.buf_en ? tables : tables - 1);
        EXPECT_EQ(foldedPasses + foldedTables, separatePasses);
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 80);
}

}  // namespace
}  // namespace FennoBeauty::test
