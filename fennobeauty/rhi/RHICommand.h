/*
 * Abstract interfaces for describing a pass, encoding its state and draws, and grouping encoders
 * into command buffers obtained from a queue; every object is reference counted through Ref and
 * handed around as shared_ref.
 */
#pragma once
// Command side of the rendering interface. Every operation of the implementation takes effect at
// once; a pass runs: commandBuffer, setColorAttach on the device's pass descriptor,
// renderCommandEncoder, state and draws on the encoder, endEncoding, commit.
#include "common/Ref.h"
#include "rhi/RHIResources.h"
#include "rhi/UniformUnit.h"

namespace FennoBeauty {

class RHIRenderPassDescriptor : public Ref {
 public:
  // Takes a non-const reference, so the attribute must be a named object rather than a temporary.
  virtual void setColorAttach(ColorAttachAttribute& attribute) = 0;
  virtual void setStencilAttach(shared_ref<RHITexture2D> texture) = 0;
};

// Empty common base; RHIRenderCommandEncoder adds all the operations.
class RHICommandEncoder : public Ref {};

class RHIRenderCommandEncoder : public RHICommandEncoder {
 public:
  virtual void endEncoding() = 0;
  virtual bool initWithDescriptor(const RHIRenderPassDescriptor& pass) = 0;
  virtual void setViewport(const Viewport& viewport) = 0;
  virtual void setCullMode(const CullMode& mode) = 0;
  virtual void setFrontFacingWinding(const Winding& winding) = 0;
  virtual void setBlendFunc(const BlendFunc& func) = 0;
  virtual void setClearDepth(double depth) = 0;
  virtual void setStencilRefValue(int value) = 0;
  virtual void setVertexBuffer(const shared_ref<RHIVertexBuffer>& buffer) = 0;
  virtual void drawPrimitives(PrimitiveType type, uint32_t start, uint32_t count) = 0;
  virtual void drawElements(PrimitiveType type, int count, IndexType indexType, const void* indices) = 0;
  virtual void setLineWidth(uint16_t width) = 0;
  // These three defaults only store a reference in the protected members below, keeping the object
  // alive while the encoder holds it; an override that does not call them leaves those members
  // unchanged.
  virtual void setRenderPipelineState(const shared_ref<RHIRenderPipelineState>& state) { mPipelineState = state; }
  virtual void setVertexData(const shared_ref<RHIVertexData>& data) { mVertexData = data; }
  virtual void setUniformBuffer(const shared_ref<RHIUniformBuffer>& buffer) { mUniformBuffer = buffer; }
  virtual void setFragmentTexture(const shared_ref<RHITexture2D>& texture, uint32_t unit) = 0;
  // Takes a non-const reference, so a temporary shared_ref cannot be passed.
  virtual void setDepthStencilState(shared_ref<RHIDepthStencilState>& state) = 0;

 protected:
  shared_ref<RHIVertexData> mVertexData;
  shared_ref<RHIUniformBuffer> mUniformBuffer;
  shared_ref<RHIRenderPipelineState> mPipelineState;
};

class RHICommandBuffer : public Ref {
 public:
  virtual shared_ref<RHIRenderCommandEncoder> renderCommandEncoder(const RHIRenderPassDescriptor& pass) = 0;
  virtual void commit() = 0;
  virtual void waitUntilScheduled() = 0;
  virtual void waitUntilCompleted() = 0;
  // The handler type is an empty class in RHITypes.h.
  virtual void addCompletedHandler(RHICommandBufferHandler* handler) = 0;
};

class RHICommandQueue : public Ref {
 public:
  virtual shared_ref<RHICommandBuffer> commandBuffer() = 0;
};

}  // namespace FennoBeauty
