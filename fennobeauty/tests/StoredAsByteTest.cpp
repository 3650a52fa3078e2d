// How this GPU keeps a float colour in an 8-bit unorm target, and that `storedAsByte` (the shader
// function a folded pass uses where a step used to store its result) gives back exactly the value a
// later pass samples from such a target. Inputs are exact floats m / 2^24 decoded from texels: fine
// steps across [0, 1], the floats around every n + 0.5 (with many exact ties of x * 255), and a ramp
// across [-0.5, 1.5) for the clamping.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "component/FoldedColorTables.h"
#include "component/Shaders.h"

namespace FennoBeauty::test {
namespace {

constexpr int kWidth = 256;

// One input: the 24-bit integer m and whether it is read as m / 2^24 or as m / 2^23 - 0.5.
struct Input {
  uint32_t m;
  bool widened;
  float value() const {
    return widened ? static_cast<float>(m) * (1.0f / 8388608.0f) - 0.5f : static_cast<float>(m) * (1.0f / 16777216.0f);
  }
};

std::vector<Input> inputs() {
  std::vector<Input> all;
  for (uint32_t k = 0; k < 256; ++k) {
    const auto tie = static_cast<uint32_t>((k + 0.5) * 16777216.0 / 255.0);
    for (uint32_t d = 0; d < 9; ++d) all.push_back({std::min(tie + d - 4, 16777215u), false});
  }
  for (uint32_t i = 0; i < 4096; ++i) all.push_back({(i * 4099u) & 0xFFFFFFu, false});
  for (uint32_t i = 0; i < 2048; ++i) all.push_back({i * 8192u, true});
  while (all.size() % kWidth != 0) all.push_back({static_cast<uint32_t>(all.size() * 1021u) & 0xFFFFFFu, false});
  return all;
}

// The decoding both passes share: the texel's bytes give m, alpha says how it is read.
const std::string kDecode =
    "precision highp float;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D ShadeTex0;\n"
    "float inputValue() {\n"
    "  vec4 b = floor(texture2D(ShadeTex0, v_texCoord) * 255.0 + 0.5);\n"
    "  float m = b.r + b.g * 256.0 + b.b * 65536.0;\n"
    "  return b.a > 0.5 ? m * (1.0 / 8388608.0) - 0.5 : m * (1.0 / 16777216.0);\n"
    "}\n";

class StoredAsByte : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    all_ = inputs();
    rows_ = static_cast<uint32_t>(all_.size() / kWidth);
    std::vector<uint8_t> bytes;
    for (const Input& in : all_) {
      bytes.push_back(static_cast<uint8_t>(in.m));
      bytes.push_back(static_cast<uint8_t>(in.m >> 8));
      bytes.push_back(static_cast<uint8_t>(in.m >> 16));
      bytes.push_back(in.widened ? 255 : 0);
    }
    source_ = device().newTexture2DWithBytes(RHITextureDescriptor{kPixelFormatRGBA8888, kWidth, rows_, 0, 1},
                                             bytes.data(), 0);
    quad_ = makeQuad(device());
  }
  void TearDown() override {
    source_ = nullptr;
    quad_ = nullptr;
    EngineFixture::TearDown();
  }
  shared_ref<RHIRenderTarget> newTarget() { return device().newRenderTargetWithDescriptor(kWidth, rows_, kPixelFormatRGBA8888); }

  std::vector<Input> all_;
  uint32_t rows_ = 0;
  shared_ref<RHITexture2D> source_;
  shared_ref<RHIVertexData> quad_;
};

// The target keeps round-to-nearest of x * 255 (computed in float), ties to even, clamped to
// [0, 255]; and a pass that samples it reads exactly what `storedAsByte` computes (bit for bit: the
// comparison is in the shader).
TEST_F(StoredAsByte, TargetRoundsTiesToEvenAndTheShaderModelReadsTheSameValues) {
  ASSERT_TRUE(source_);
  shared_ref<RHIRenderTarget> stored = newTarget();
  shared_ref<RHIRenderTarget> verdict = newTarget();
  ASSERT_TRUE(stored && verdict);
  shared_ref<RHIRenderPipelineState> write =
      makePipeline(device(), kDecode + "void main() { gl_FragColor = vec4(inputValue()); }\n");
  shared_ref<RHIRenderPipelineState> compare = makePipeline(
      device(), kDecode + "uniform sampler2D ShadeTex1;\n" + Shaders::kStoredAsByteFunction +
                    "void main() {\n"
                    "  vec4 model = storedAsByte(vec4(inputValue()));\n"
                    "  vec4 sampled = texture2D(ShadeTex1, v_texCoord);\n"
                    "  gl_FragColor = vec4(equal(model, sampled));\n"
                    "}\n");
  ASSERT_TRUE(write && compare);
  drawPass(*engine_, stored, write, nullptr, quad_, {source_});
  shared_ref<RHITexture2D> ramp = newByteRamp(device());
  ASSERT_TRUE(ramp);
  drawPass(*engine_, verdict, compare, nullptr, quad_, {source_, stored->getTargetTexture2D(), nullptr, ramp});

  const std::vector<uint8_t> kept = readTexture(stored->getTargetTexture2D());
  const std::vector<uint8_t> same = readTexture(verdict->getTargetTexture2D());
  int ties = 0, tiesRoundedDown = 0, wrongBytes = 0, modelMismatches = 0;
  for (size_t i = 0; i < all_.size(); ++i) {
    const float scaled = std::clamp(all_[i].value(), 0.0f, 1.0f) * 255.0f;
    const auto expected = static_cast<uint8_t>(std::nearbyint(scaled));  // ties to even
    if (scaled - std::floor(scaled) == 0.5f) {
      ++ties;
      if (expected < scaled) ++tiesRoundedDown;
    }
    if (kept[i * 4] != expected) {
      if (++wrongBytes <= 5) ADD_FAILURE() << "x = " << all_[i].value() << " kept " << int(kept[i * 4]) << ", expected " << int(expected);
    }
    for (int c = 0; c < 4; ++c) {
      if (same[i * 4 + c] != 255 && ++modelMismatches <= 5) {
        ADD_FAILURE() << "storedAsByte differs from the sampled value for x = " << all_[i].value();
      }
    }
  }
  EXPECT_EQ(wrongBytes, 0);
  EXPECT_EQ(modelMismatches, 0);
  // The inputs hold exact ties rounding either way, so a rounding of ties up (or down) would show.
  EXPECT_GT(ties, 100);
  EXPECT_GT(tiesRoundedDown, 50);
  EXPECT_GT(ties - tiesRoundedDown, 50);
}

}  // namespace
}  // namespace FennoBeauty::test
