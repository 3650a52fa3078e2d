/*
 * Tests the GL command layer on an EngineFixture engine: a full-screen pass fills its target,
 * setting a colour attachment clears it, and a texture is sampled through its unit. It also covers
 * the cull, blend and winding state set through an encoder, and the refusal of uniforms before any
 * pipeline. Pixel checks read the target back with readTexture and compare each RGBA byte within
 * 1, which allows for the rounding of float colours.
 */
#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "Logging.h"

namespace FennoBeauty::test {
namespace {

using GlCommand = EngineFixture;

// ASSERT stops at the first pixel that differs and names it by index i / 4. For example, byte 12
// is pixel 3.
void expectAll(const std::vector<uint8_t>& rgba, std::array<uint8_t, 4> colour) {
  for (size_t i = 0; i < rgba.size(); i += 4) {
    ASSERT_NEAR(rgba[i], colour[0], 1) << "pixel " << i / 4;
    ASSERT_NEAR(rgba[i + 1], colour[1], 1) << "pixel " << i / 4;
    ASSERT_NEAR(rgba[i + 2], colour[2], 1) << "pixel " << i / 4;
    ASSERT_NEAR(rgba[i + 3], colour[3], 1) << "pixel " << i / 4;
  }
}

TEST_F(GlCommand, FullScreenQuadFillsTheTarget) {
  shared_ref<RHIRenderPipelineState> state = makePipeline(device(), kColorFragmentShader);
  ASSERT_TRUE(state);
  shared_ref<RHIUniformBuffer> uniforms = device().newUniformBuffer();
  // 128 / 255 should land on byte 128, give or take the rounding the tolerance of 1 allows.
  const float colour[] = {0.0f, 128 / 255.0f, 1.0f, 1.0f};
  uniforms->addUnit(UniformUnit("u_color", kTypeVec4, colour, sizeof colour, 1, 0, 1));
  shared_ref<RHIRenderTarget> target = device().newRenderTargetWithDescriptor(16, 8, kPixelFormatRGBA8888);
  drawPass(*engine_, target, state, uniforms, makeQuad(device()));
  expectAll(readTexture(target->getTargetTexture2D()), {0, 128, 255, 255});
  // The pass leaves no program current.
  GLint program = -1;
  // A finished pass leaves GL_CURRENT_PROGRAM at 0, so later raw GL calls do not run against a
  // leftover program.
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
}

TEST_F(GlCommand, LoadActionClearsToOpaqueRed) {
  shared_ref<RHIRenderTarget> target = device().newRenderTargetWithDescriptor(4, 4, kPixelFormatRGBA8888);
  // Setting the attachment on the device's default pass descriptor is enough to clear the target:
  // no draw is issued before the readback.
  ColorAttachAttribute attach{target, 1, {0x01000000u}};
  device().getDefaultRenderPassDescriptor()->setColorAttach(attach);
  expectAll(readTexture(target->getTargetTexture2D()), {255, 0, 0, 255});
}

TEST_F(GlCommand, TextureIsSampledThroughItsUnit) {
  const uint32_t w = 4, h = 2;
  std::vector<uint8_t> pattern(w * h * 4);
  // i * 9 wraps in uint8_t, for example i = 29 gives 261, stored as 5. Neighbouring bytes still
  // differ, so a texel sampled from the wrong place shows up.
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 9);
  shared_ref<RHITexture2D> source = device().newTexture2DWithBytes({kPixelFormatRGBA8888, w, h, 1, 1}, pattern.data(), 0);
  shared_ref<RHIRenderPipelineState> state = makePipeline(device(), kTextureFragmentShader);
  ASSERT_TRUE(state);
  shared_ref<RHIRenderTarget> target = device().newRenderTargetWithDescriptor(w, h, kPixelFormatRGBA8888);
  // No uniforms are passed, and source goes to unit 0. The target has the source's size, so the
  // readback must equal the pattern byte for byte.
  drawPass(*engine_, target, state, nullptr, makeQuad(device()), {source});
  EXPECT_EQ(readTexture(target->getTargetTexture2D()), pattern);
}

TEST_F(GlCommand, CullAndBlendState) {
  shared_ref<RHICommandBuffer> commands = engine_->getCommandQueue()->commandBuffer();
  shared_ref<RHIRenderCommandEncoder> encoder = commands->renderCommandEncoder(*device().getDefaultRenderPassDescriptor());
  ASSERT_TRUE(encoder);
  // GL state is changed behind the encoder's back here, so the checks show what the encoder itself
  // issues.
  glDisable(GL_CULL_FACE);
  encoder->setCullMode(kCullBack);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLint face = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &face);
  EXPECT_EQ(face, GL_BACK);
  glDisable(GL_CULL_FACE);
  // The encoder remembers its last cull mode and skips a repeat, so the direct glDisable above
  // survives.
  encoder->setCullMode(kCullBack);  // same mode again: nothing issued
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  encoder->setCullMode(kCullNone);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  shared_ref<RHIRenderCommandEncoder> second = commands->renderCommandEncoder(*device().getDefaultRenderPassDescriptor());
  // Each new encoder starts from "none", so kCullBack is issued again even though the first
  // encoder already holds it.
  second->setCullMode(kCullBack);  // a new encoder starts from "none"
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

  encoder->setBlendFunc(BlendFunc{kBlendSrcAlpha, kBlendOneMinusSrcAlpha});
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  glGetIntegerv(GL_BLEND_DST_RGB, &destination);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
  // A default BlendFunc turns blending off.
  encoder->setBlendFunc(BlendFunc{});
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  encoder->setFrontFacingWinding(kClockwise);
  GLint winding = 0;
  glGetIntegerv(GL_FRONT_FACE, &winding);
  EXPECT_EQ(winding, GL_CW);
  commands->waitUntilCompleted();
}

TEST_F(GlCommand, UniformsWithoutPipelineAreRefused) {
  Logging::Init();
  // Static, so the lambda without captures passed to SetLogCallback can reach it. Cleared so a
  // repeated run starts empty.
  static std::vector<std::string> captured;
  captured.clear();
  shared_ref<RHICommandBuffer> commands = engine_->getCommandQueue()->commandBuffer();
  shared_ref<RHIRenderCommandEncoder> encoder = commands->renderCommandEncoder(*device().getDefaultRenderPassDescriptor());
  // Installed after the encoder is made, so only the messages from setUniformBuffer are counted.
  Logging::SetLogCallback([](const char* text) { captured.emplace_back(text); });
  shared_ref<RHIUniformBuffer> uniforms = device().newUniformBuffer();
  uniforms->addUnit(UniformUnit("a", 1.0f, 0, 1));
  uniforms->addUnit(UniformUnit("b", 1.0f, 0, 1));
  // The buffer has two units, but only one message is expected.
  encoder->setUniformBuffer(uniforms);
  // Removed before the test ends so that no later logging writes into captured.
  Logging::SetLogCallback(nullptr);
  ASSERT_EQ(captured.size(), 1u);  // logged once, then stops
  EXPECT_NE(captured[0].find("setUniformBuffer Pipeline is null"), std::string::npos);
}

}  // namespace
}  // namespace FennoBeauty::test
