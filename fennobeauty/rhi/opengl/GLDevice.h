/*
 * Declares the OpenGL ES implementation of RHIDevice, a free function that creates it and a static
 * context factory. Callers create resources through the overridden factory methods, and several of
 * them (pixel-buffer textures, last-buffer targets, depth-stencil states, compute programs) return
 * null here. The renderer type drives the feature answers: supportVAO and supportPBO hold only for
 * types above 5. GLProgram shares state with the device through the current-program pointer, which
 * use() sets and a program's destructor clears.
 */
#pragma once
// The OpenGL ES device: factory of textures, buffers, pipeline states and command queues, owner of
// the library's EGL context, the texture pool, the program cache and the one pass descriptor.
#include "rhi/RHIDevice.h"
#include "rhi/opengl/GLCommand.h"
#include "rhi/opengl/GLProgramCache.h"
#include "rhi/opengl/GLTextureCache.h"

namespace FennoBeauty {

// isGLES always answers true and supportMapBuffer always false, whatever renderer type is set.
class GLDevice : public RHIDevice {
 public:
  explicit GLDevice(void* sharedContext);
  ~GLDevice() override;

  shared_ref<RHICommandQueue> newCommandQueue() override;
  // The count is ignored, so the result is the same as newCommandQueue().
  shared_ref<RHICommandQueue> newCommandQueueWithMaxCommandBufferCount(uint32_t) override { return newCommandQueue(); }
  shared_ref<RHITexture2D> newTextureOES() override;
  shared_ref<RHITexture2D> newTexture2DWithDescriptor(const RHITextureDescriptor& desc) override;
  shared_ref<RHITexture2D> newTexture2DWithImage(Image* image) override;
  shared_ref<RHITexture2D> newTexture2DWithHandle(uint32_t handle, SSize size) override;
  shared_ref<RHITexture2D> newTexture2DWithHandle(uint32_t handle, uint32_t target, SSize size) override;
  shared_ref<RHITexture2D> newTexture2DWithBytes(const RHITextureDescriptor& desc, const void* bytes,
                                                 int rowStride) override;
  // Pixel-buffer textures are not made on this device: both forms return null, so callers must
  // check the result.
  shared_ref<RHITexture2D> newTexture2DWithPixelBuffer(const void*, uint32_t) override { return nullptr; }
  shared_ref<RHITexture2D> newTexture2DWithPixelBuffer2(const void*, uint32_t) override { return nullptr; }
  shared_ref<RHIRenderPipelineState> newRenderPipelineStateWithDescriptor(
      const RHIRenderPipelineDescriptor& desc) override;
  shared_ref<RHIVertexBuffer> newVextexBufferWithDescriptor(const RHIVertexBufferDescriptor& desc) override;
  shared_ref<RHIRenderTarget> newRenderTargetWithDescriptor(uint32_t width, uint32_t height,
                                                            PixelFormat format) override;
  shared_ref<RHIRenderTarget> newRenderTargetWithTexture(shared_ref<RHITexture2D> texture) override;
  shared_ref<RHIRenderTarget> newRenderTargetWithHandle(int handle, int width, int height) override;
  // Returns null for any size and format.
  shared_ref<RHIRenderTarget> newRenderTargetWithLastBuffer(int, int, PixelFormat) override { return nullptr; }
  shared_ref<RHIContext> newContextWithSharedContext(void* sharedContext) override;
  shared_ref<RHIContext> newContext(void* p) override;
  shared_ref<RHIBuffer> newBufferWithDesc(const RHIBufferDesc& desc, const void* bytes) override;
  shared_ref<RHIBuffer> newElementBufferWithDesc(const RHIBufferDesc& desc, const void* bytes) override;
  shared_ref<RHIVertexData> newVertexData() override;
  // Reports OpenGL ES 3.0 (renderer type 6), which every context of the library offers.
  void gatherGPUInfo() override { mRendererType = 6; }
  // For a context known to offer more: 7 and 8 (OpenGL ES 3.1 and 3.2) let the engine's separate
  // shader object switch build program pipelines.
  void setRendererType(uint8_t type) { mRendererType = type; }
  uint8_t getRendererType() override { return mRendererType; }
  int getVersionShader() override;
  shared_ref<RHIUniformBuffer> newUniformBuffer() override;
  RHIRenderPassDescriptor* getDefaultRenderPassDescriptor() override;
  bool initWithDescriptor(const RHIDeviceDescriptor& desc) override;
  shared_ref<RHIDepthStencilState> newDepthStencilState(const RHIDepthStencilDescriptor&) override { return nullptr; }
  RHIContext* getContext() override { return mContext.get(); }
  bool isContextReady() const override { return mContextReady; }

  // True with the default type 6 and with 7 or 8. A type of 5 or below, set through
  // setRendererType, turns off both VAO and PBO support.
  bool supportVAO() const { return mRendererType > 5; }
  bool supportPBO() const { return mRendererType > 5; }
  bool supportMapBuffer() const { return false; }
  bool isGLES() const { return true; }
  uint32_t getMaxTextureSize() const { return mMaxTextureSize; }
  // The pointer is not owned. GLProgram::use stores its own program here, and a GLProgram's
  // destructor resets it to null if it still holds that program, so it never points at a destroyed
  // program.
  void SetCurrentProgram(GLProgram* program) { mCurrentProgram = program; }
  GLProgram* GetCurrentProgram() const { return mCurrentProgram; }
  GLRenderPassDescriptor* getGLRenderPassDescriptor();
  shared_ref<GLProgram> newRenderProgram(const char* vertexSource, const char* fragmentSource);
  // Compute programs are not built: the source is ignored and null is returned.
  shared_ref<GLProgram> newComputeProgram(const char*) { return nullptr; }
  GLTextureCache& getTextureCache() { return mTextureCache; }
  GLProgramCache& getProgramCache() { return mProgramCache; }

  // The engine's switches, answered false when no engine is bound.
  bool isVertexArrayObjectAvailable() const;
  bool isShaderConversionAvailable() const;
  bool isSeparateShaderObjectsAvailable() const;
  bool isGLES3() const;

 private:
  // Starts at 6, the value gatherGPUInfo also sets, so feature queries answer as for OpenGL ES 3.0
  // even before GPU info is gathered.
  uint8_t mRendererType = 6;
  GLTextureCache mTextureCache;
  GLProgramCache mProgramCache;
  shared_ref<RHIContext> mContext;
  bool mContextReady = false;
  // Starts at 0, and getMaxTextureSize returns it unchanged, so a caller that reads it before it
  // is set sees 0.
  uint32_t mMaxTextureSize = 0;
  RHIDeviceDescriptor mDescriptor{5};
  shared_ref<GLRenderPassDescriptor> mPassDescriptor;
  // Non-owning pointer to the program whose use() ran last; null until then.
  GLProgram* mCurrentProgram = nullptr;
};

// Free factory that builds the device on the given shared context and returns it as the generic
// RHIDevice.
shared_ref<RHIDevice> CreateGLDevice(void* sharedContext);

// Static factories of RHIContext objects, so no instance of the struct is needed.
struct GLContextFactory {
  static shared_ref<RHIContext> newInstance();
  static shared_ref<RHIContext> newInstanceWithContext(void* unused);
};

}  // namespace FennoBeauty
