// The same frames through the whole beauty chain, once with linked programs and once with program
// pipelines of separate shader objects: byte for byte equal.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ApiTestSupport.h"
#include "GpuBeautyFace.h"
#include "component/RenderChainComponent.h"
#include "rhi/opengl/GLDevice.h"

namespace FennoBeauty::test {
namespace {

using Planes = fbtest::I420Frame;

// Noisy skin tones with hard edges, so smoothing, tables and packing all change the bytes; planar
// chroma or interleaved UV pairs.
Planes skinPicture(int w, int h, bool interleaved) {
  Planes p(w, h, 0, 0, interleaved);
  std::mt19937 random(11);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x)
      p.Y(x, r) = static_cast<uint8_t>(((x / 9 + r / 7) % 3 ? 150 : 60) + (x + r) % 30 + random() % 20);
  for (int r = 0; r < p.chromaHeight(); ++r)
    for (int x = 0; x < p.chromaWidth(); ++x) {
      p.U(x, r) = static_cast<uint8_t>(100 + (x * 7 + r) % 40);
      p.V(x, r) = static_cast<uint8_t>(140 + (x + r * 3) % 50);
    }
  return p;
}

bool usesPipelines(RenderChainComponent& chain) {
  int pipelines = 0, programs = 0;
  for (const auto& step : chain.getRenderSteps()) {
    auto* state = static_cast<GLRenderPipelineState*>(step->getRenderPipelineState().get());
    if (!state || !state->GetShaderProgram()) continue;
    ++programs;
    if (dynamic_cast<GLProgramPipeline*>(state->GetShaderProgram().get())) ++pipelines;
  }
  return programs > 0 && pipelines == programs;
}

class ProgramPipelineFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.ok());
    ASSERT_EQ(linked_.Initialize(host_.context()), 1);
    ASSERT_EQ(pipelined_.Initialize(host_.context()), 1);
    // Renderer type 8: OpenGL ES 3.2, which Mesa's contexts offer.
    pipelined_.getEngine()->setSeparateShaderObjectsEnabled(true);
    static_cast<GLDevice&>(*pipelined_.getEngine()->getDevice()).setRendererType(8);
  }
  static Planes run(GpuBeautyFace& face, const Planes& input, const BeautyFaceConfig& config, bool fold) {
    Planes out = input;
    VideoFrame frame = out.frame();
    face.SetBeautyFilterConfig(true, config);
    face.getChain()->setFoldColorTables(fold);
    EXPECT_EQ(face.ProcessSkinBeauty(&frame), 1);
    return out;
  }

  zvtest::HeadlessGlContext host_;
  GpuBeautyFace linked_;
  GpuBeautyFace pipelined_;
  const std::string lut_ = fbtest::fixture("lut_channel_swap.png");
};

TEST_F(ProgramPipelineFrame, EveryEffectGivesTheLinkedProgramsFrame) {
  BeautyFaceConfig config{};
  config.buf_en = 1;
  config.buf_val = 0.9f;
  config.shape_val = 0.3f;
  config.reso_val = 0.1f;
  config.white_en = 1;
  config.white_val = 0.6f;
  config.lut_en = 1;
  config.lut_path = lut_.c_str();
  config.lut_val = 0.5f;
  config.rosy_en = 1;
  config.rosy_val = 0.5f;
  // Planar and semi-planar chroma (their own conversion shaders and packing layouts); folded
  // tables (one shader of many samplers) and one pass per step (the table steps' own shaders).
  for (bool interleaved : {false, true}) {
    const Planes input = skinPicture(98, 62, interleaved);
    for (bool fold : {true, false}) {
      SCOPED_TRACE(std::string(interleaved ? "UV pairs, " : "planar, ") + (fold ? "folded tables" : "one pass per step"));
      const Planes expected = run(linked_, input, config, fold);
      const Planes got = run(pipelined_, input, config, fold);
      EXPECT_FALSE(usesPipelines(*linked_.getChain()));
      EXPECT_TRUE(usesPipelines(*pipelined_.getChain()));
      EXPECT_NE(expected.y, input.y);  // the effects ran
      EXPECT_TRUE(expected.y == got.y && expected.u == got.u && expected.v == got.v);
    }
  }
}

}  // namespace
}  // namespace FennoBeauty::test
