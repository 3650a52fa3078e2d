/*
 * Declares the GL side of the RHI command objects, each of which holds a raw GLDevice pointer it
 * does not delete. The render pass descriptor owns a framebuffer object for its whole life. The
 * encoder keeps the cull mode and blend function as last set, so it can skip or record GL state
 * changes.
 */
#pragma once
// Command queue, command buffer, pass descriptor and render encoder in GL. Nothing is recorded:
// every operation calls GL at once.
#include "rhi/RHICommand.h"
#include "rhi/opengl/GLHeaders.h"

namespace FennoBeauty {

class GLDevice;

class GLCommandQueue : public RHICommandQueue {
 public:
  explicit GLCommandQueue(GLDevice* device) : mDevice(device) {}
  shared_ref<RHICommandBuffer> commandBuffer() override;

 private:
  GLDevice* mDevice;
};

class GLCommandBuffer : public RHICommandBuffer {
 public:
  explicit GLCommandBuffer(GLDevice* device) : mDevice(device) {}
  shared_ref<RHIRenderCommandEncoder> renderCommandEncoder(const RHIRenderPassDescriptor& pass) override;
  // Commit has nothing to send, because each call already reached GL when it was encoded.
  void commit() override {}
  void waitUntilScheduled() override;
  void waitUntilCompleted() override;
  // Completion handlers are dropped without being called.
  void addCompletedHandler(RHICommandBufferHandler*) override {}

 private:
  GLDevice* mDevice;
};

// Owns the one framebuffer every pass draws through; each pass re-attaches its target texture.
class GLRenderPassDescriptor : public RHIRenderPassDescriptor {
 public:
  explicit GLRenderPassDescriptor(GLDevice* device);
  ~GLRenderPassDescriptor() override;
  void setColorAttach(ColorAttachAttribute& attribute) override;
  // Stencil attachments are ignored by the GL pass.
  void setStencilAttach(shared_ref<RHITexture2D>) override {}
  GLuint getGLHandle() const { return mFramebuffer; }
  void unBind();

 private:
  GLuint mFramebuffer = 0;
  GLDevice* mDevice;
  shared_ref<RHITexture2D> mColorTexture;
};

class GLRenderCommandEncoder : public RHIRenderCommandEncoder {
 public:
  explicit GLRenderCommandEncoder(GLDevice* device) : mDevice(device) {}
  void endEncoding() override;
  // Accepts any pass; the framebuffer is set up by the pass descriptor, not here.
  bool initWithDescriptor(const RHIRenderPassDescriptor&) override { return true; }
  void setViewport(const Viewport& viewport) override;
  void setCullMode(const CullMode& mode) override;
  void setFrontFacingWinding(const Winding& winding) override;
  void setBlendFunc(const BlendFunc& func) override;
  // The depth clear value and the stencil reference value are ignored.
  void setClearDepth(double) override {}
  void setStencilRefValue(int) override {}
  void setVertexBuffer(const shared_ref<RHIVertexBuffer>& buffer) override;
  void drawPrimitives(PrimitiveType type, uint32_t start, uint32_t count) override;
  void drawElements(PrimitiveType type, int count, IndexType indexType, const void* indices) override;
  void setLineWidth(uint16_t width) override;
  void setRenderPipelineState(const shared_ref<RHIRenderPipelineState>& state) override;
  void setVertexData(const shared_ref<RHIVertexData>& data) override;
  void setUniformBuffer(const shared_ref<RHIUniformBuffer>& buffer) override;
  void setFragmentTexture(const shared_ref<RHITexture2D>& texture, uint32_t unit) override;
  // Depth-stencil state is ignored.
  void setDepthStencilState(shared_ref<RHIDepthStencilState>&) override {}

  // Not part of the RHI interface; setUniformBuffer calls it once per unit.
  void setUniform(const char* name, DataType type, const void* bytes, int count);

 private:
  GLDevice* mDevice;
  BlendFunc mBlendFunc;
  // Starts at kCullNone, which setCullMode treats as culling disabled in GL.
  CullMode mCullMode = kCullNone;
  // Becomes true once setViewport has run.
  bool mViewportSet = false;
};

}  // namespace FennoBeauty
