/*
 * Abstract device interface plus the instance that builds its OpenGL ES implementation;
 * RHIInstance::createSystemDefaultDevice returns a device only after its context is ready, and
 * binds the engine before applying the descriptor.
 */
#pragma once
// The device: factory of every GPU object, owner of the context it renders in.
#include "common/Object.h"
#include "rhi/RHICommand.h"
#include "rhi/RHIContext.h"

namespace FennoBeauty {

class RHIDevice : public Ref, public ProtocolEngine {
 public:
  virtual shared_ref<RHICommandQueue> newCommandQueue() = 0;
  virtual shared_ref<RHICommandQueue> newCommandQueueWithMaxCommandBufferCount(uint32_t count) = 0;
  virtual shared_ref<RHITexture2D> newTextureOES() = 0;
  virtual shared_ref<RHITexture2D> newTexture2DWithDescriptor(const RHITextureDescriptor& desc) = 0;
  virtual shared_ref<RHITexture2D> newTexture2DWithImage(Image* image) = 0;
  // Both overloads take an existing texture handle and its size; the second also takes a target.
  virtual shared_ref<RHITexture2D> newTexture2DWithHandle(uint32_t handle, SSize size) = 0;
  virtual shared_ref<RHITexture2D> newTexture2DWithHandle(uint32_t handle, uint32_t target, SSize size) = 0;
  virtual shared_ref<RHITexture2D> newTexture2DWithBytes(const RHITextureDescriptor& desc, const void* bytes,
                                                         int rowStride) = 0;
  virtual shared_ref<RHITexture2D> newTexture2DWithPixelBuffer(const void* buffer, uint32_t size) = 0;
  virtual shared_ref<RHITexture2D> newTexture2DWithPixelBuffer2(const void* buffer, uint32_t size) = 0;
  virtual shared_ref<RHIRenderPipelineState> newRenderPipelineStateWithDescriptor(
      const RHIRenderPipelineDescriptor& desc) = 0;
  virtual shared_ref<RHIVertexBuffer> newVextexBufferWithDescriptor(const RHIVertexBufferDescriptor& desc) = 0;
  // Render targets come from a size and format, from an existing texture, from a raw handle with
  // size, or from size and format through the last-buffer variant.
  virtual shared_ref<RHIRenderTarget> newRenderTargetWithDescriptor(uint32_t width, uint32_t height,
                                                                    PixelFormat format) = 0;
  virtual shared_ref<RHIRenderTarget> newRenderTargetWithTexture(shared_ref<RHITexture2D> texture) = 0;
  virtual shared_ref<RHIRenderTarget> newRenderTargetWithHandle(int handle, int width, int height) = 0;
  virtual shared_ref<RHIRenderTarget> newRenderTargetWithLastBuffer(int width, int height, PixelFormat format) = 0;
  virtual shared_ref<RHIContext> newContextWithSharedContext(void* sharedContext) = 0;
  virtual shared_ref<RHIContext> newContext(void* p) = 0;
  virtual shared_ref<RHIBuffer> newBufferWithDesc(const RHIBufferDesc& desc, const void* bytes) = 0;
  virtual shared_ref<RHIBuffer> newElementBufferWithDesc(const RHIBufferDesc& desc, const void* bytes) = 0;
  virtual shared_ref<RHIVertexData> newVertexData() = 0;
  virtual void gatherGPUInfo() = 0;
  virtual uint8_t getRendererType() = 0;
  virtual int getVersionShader() = 0;
  virtual shared_ref<RHIUniformBuffer> newUniformBuffer() = 0;
  // Passes set their colour attachment on this descriptor before calling renderCommandEncoder; it
  // is returned as a raw pointer, not a shared_ref.
  virtual RHIRenderPassDescriptor* getDefaultRenderPassDescriptor() = 0;
  // RHIInstance calls this last, after setEngine and onEngine.
  virtual bool initWithDescriptor(const RHIDeviceDescriptor& desc) = 0;
  virtual shared_ref<RHIDepthStencilState> newDepthStencilState(const RHIDepthStencilDescriptor& desc) = 0;

  // The context the device renders in (null when it could not be created).
  virtual RHIContext* getContext() = 0;
  // RHIInstance checks this before anything else and returns null when it is false.
  virtual bool isContextReady() const = 0;
};

// Device factory bound to the engine.
class RHIInstance : public Ref, public ProtocolEngine {
 public:
  // The OpenGL ES device, sharing objects with the host's context; null when its context failed.
  shared_ref<RHIDevice> createSystemDefaultDevice(const RHIDeviceDescriptor& descriptor, void* sharedContext);
};

}  // namespace FennoBeauty
