/*
 * Shared helpers for the GL tests: shader sources, a full-screen quad, a pipeline builder, one
 * complete draw pass and an RGBA read-back, plus the fixture every test derives from. A typical
 * test builds a quad and a pipeline from the device, renders into a target with drawPass, then
 * checks bytes with readTexture. SetUp must succeed in order: host context, engine init against
 * it, then the guard that makes the engine context current. TearDown releases in the reverse
 * order.
 */
#pragma once
// GL test fixture: a host ES 3 context (as a host application would have) and an Engine whose own
// context shares objects with it; the engine's context is current while a test body runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine.h"
#include "HeadlessGlContext.h"
#include "platform/CurrentContextGuard.h"
#include "rhi/opengl/GLDevice.h"

namespace FennoBeauty::test {

inline const char* kQuadVertexShader =
    "attribute vec2 a_position;\n"
    "attribute vec2 a_texcoord;\n"
    "varying vec2 v_texCoord;\n"
    "void main() { gl_Position = vec4(a_position, 0.0, 1.0); v_texCoord = a_texcoord; }\n";

inline const char* kColorFragmentShader =
    "uniform vec4 u_color;\n"
    "void main() { gl_FragColor = u_color; }\n";

inline const char* kTextureFragmentShader =
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D ShadeTex0;\n"
    "void main() { gl_FragColor = texture2D(ShadeTex0, v_texCoord); }\n";

// A full-screen triangle strip of (x, y, u, v) vertices.
inline shared_ref<RHIVertexData> makeQuad(RHIDevice& device) {
  // Four vertices of four floats each (16 bytes). Positions run over the corners (-1,1), (-1,-1),
  // (1,1), (1,-1), and the texcoords map those corners to 0..1.
  static const float kQuad[] = {-1, 1, 0, 1, -1, -1, 0, 0, 1, 1, 1, 1, 1, -1, 1, 0};
  shared_ref<RHIBuffer> buffer = device.newBufferWithDesc(RHIBufferDesc{kStaticDraw, sizeof kQuad}, kQuad);
  RHIVertexAttribute position;
  position.name = "a_position";
  position.size = 2;
  RHIVertexAttribute texcoord;
  texcoord.name = "a_texcoord";
  texcoord.size = 2;
  // The texcoord starts after the two position floats, so its offset is 2 * 4 = 8 bytes. The
  // stride of 16 passed below is the full four-float vertex.
  texcoord.offset = 8;
  shared_ref<RHIVertexData> data = device.newVertexData();
  data->setVertexBuffer(0, buffer, 16);
  data->setVertexFormat(shared_ref<RHIVertexFormat>(new RHIVertexFormat({position, texcoord})));
  return data;
}

inline shared_ref<RHIRenderPipelineState> makePipeline(RHIDevice& device, const std::string& fragment,
                                                       const std::string& vertex = kQuadVertexShader) {
  RHIRenderPipelineDescriptor desc;
  desc.vertex = vertex;
  desc.fragment = fragment;
  return device.newRenderPipelineStateWithDescriptor(desc);
}

// One pass in the order the render steps use.
inline void drawPass(Engine& engine, const shared_ref<RHIRenderTarget>& target,
                     const shared_ref<RHIRenderPipelineState>& state, const shared_ref<RHIUniformBuffer>& uniforms,
                     const shared_ref<RHIVertexData>& quad,
                     const std::vector<shared_ref<RHITexture2D>>& textures = {}) {
  shared_ref<RHICommandBuffer> commands = engine.getCommandQueue()->commandBuffer();
  RHIRenderPassDescriptor* pass = engine.getDevice()->getDefaultRenderPassDescriptor();
  ColorAttachAttribute attach{target, 1, {0x01000000u}};
  pass->setColorAttach(attach);
  shared_ref<RHIRenderCommandEncoder> encoder = commands->renderCommandEncoder(*pass);
  encoder->setFrontFacingWinding(kCounterClockwise);
  encoder->setCullMode(kCullBack);
  encoder->setRenderPipelineState(state);
  // The viewport is taken from the target's own texture, so every pass covers the whole target
  // whatever its size.
  const RHITextureDescriptor& desc = target->getTargetTexture2D()->getDescriptor();
  encoder->setViewport(Viewport{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)});
  // A null uniform buffer is simply not bound, which lets shaders without uniforms reuse this
  // helper.
  if (uniforms) encoder->setUniformBuffer(uniforms);
  encoder->setVertexData(quad);
  // Texture i goes to unit i, so the vector's order decides which sampler unit each texture lands
  // on.
  for (size_t unit = 0; unit < textures.size(); ++unit) encoder->setFragmentTexture(textures[unit], unit);
  encoder->drawPrimitives(kTriangleStrip, 0, 4);
  encoder->endEncoding();
  commands->commit();
  // Blocking here means a readTexture right after the pass sees the finished result.
  commands->waitUntilCompleted();
}

// RGBA bytes of a texture, bottom row first.
inline std::vector<uint8_t> readTexture(const shared_ref<RHITexture2D>& texture) {
  const RHITextureDescriptor& desc = texture->getDescriptor();
  // Prefilling with 0xEE makes any byte that getBytes leaves unwritten visible instead of looking
  // like zero. An 8x4 texture gives 8 * 4 * 4 = 128 bytes.
  std::vector<uint8_t> out(static_cast<size_t>(desc.width) * desc.height * 4, 0xEE);
  texture->getBytes(out.data(), Region{0, 0, 0, desc.width, desc.height, 1}, kPixelFormatRGBA8888);
  return out;
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host context must exist before init, because the engine's context is created to share
    // with it.
    ASSERT_TRUE(host_.ok()) << host_.error();
    engine_ = shared_ref<Engine>(new Engine);
    ASSERT_TRUE(engine_->init(false, host_.context()));
    // The guard keeps the engine context current for the whole test body.
    current_ = std::make_unique<CurrentContextGuard>(engine_->getContext());
    ASSERT_TRUE(current_->ok());
  }
  void TearDown() override {
    // The guard goes first so it never outlives the engine whose context it made current.
    current_.reset();
    engine_ = nullptr;
  }
  RHIDevice& device() { return *engine_->getDevice(); }
  // The static_cast relies on the engine's device being a GLDevice, as it is in these GL tests.
  GLDevice& glDevice() { return static_cast<GLDevice&>(*engine_->getDevice()); }

  zvtest::HeadlessGlContext host_;
  shared_ref<Engine> engine_;
  std::unique_ptr<CurrentContextGuard> current_;
};

}  // namespace FennoBeauty::test
