/*
 * Creates every GL resource for the RHI and holds the state those resources share: the context,
 * the current program, a texture cache, a program cache and one lazily made render pass
 * descriptor. Textures built from descriptors, images and bytes, and programs built from source,
 * go through the caches. Handle-wrapped textures, buffers, vertex objects and pipeline states are
 * made fresh on each call. Capability queries ask the engine and report false when there is no
 * engine, and teardown releases GL objects before the context that owns them.
 */
#include "rhi/opengl/GLDevice.h"

#include "Engine.h"
#include "Logging.h"
#include "common/Image.h"
#include "platform/FennoBeautyEGLContext.h"
#include "rhi/opengl/GLBuffer.h"
#include "rhi/opengl/GLRenderTarget.h"

namespace FennoBeauty {

// The returned device already has a context made from sharedContext.
shared_ref<RHIDevice> CreateGLDevice(void* sharedContext) { return shared_ref<RHIDevice>(new GLDevice(sharedContext)); }

shared_ref<RHIContext> GLContextFactory::newInstance() {
  return shared_ref<RHIContext>(new FennoBeautyEGLContext(2));
}

// The pointer argument is not used; this makes the same context as newInstance.
shared_ref<RHIContext> GLContextFactory::newInstanceWithContext(void*) { return newInstance(); }

GLDevice::GLDevice(void* sharedContext) {
  // Both caches are pointed at this device before the context is made.
  mTextureCache.setDevice(this);
  mProgramCache.setDevice(this);
  newContextWithSharedContext(sharedContext);
}

GLDevice::~GLDevice() {
  // GL objects are deleted while the context still exists; the context goes last.
  mPassDescriptor = nullptr;
  mProgramCache.Purge();
  mProgramCache.PurgeStagePrograms();
  mTextureCache.Purge();
  mCurrentProgram = nullptr;
  mContext = nullptr;
}

bool GLDevice::initWithDescriptor(const RHIDeviceDescriptor& desc) {
  mDescriptor = desc;
  return true;
}

int GLDevice::getVersionShader() {
  // Maps mRendererType to a GLSL version: 4 and 5 give 100, 6 to 8 give 300, 9 gives 330, and any
  // other value gives 0.
  switch (mRendererType) {
    case 4:
    case 5: return 100;
    case 6:
    case 7:
    case 8: return 300;
    case 9: return 330;
    default: return 0;
  }
}

bool GLDevice::isVertexArrayObjectAvailable() const {
  return getEngine() && getEngine()->isVertexArrayObjectAvailable();
}

bool GLDevice::isShaderConversionAvailable() const {
  return getEngine() && getEngine()->isShaderConversionAvailable();
}

bool GLDevice::isSeparateShaderObjectsAvailable() const {
  return getEngine() && getEngine()->isSeparateShaderObjectsExtensionAvailable();
}

bool GLDevice::isGLES3() const { return getEngine() && getEngine()->isGLES3(); }

shared_ref<RHICommandQueue> GLDevice::newCommandQueue() {
  return shared_ref<RHICommandQueue>(new GLCommandQueue(this));
}

shared_ref<RHITexture2D> GLDevice::newTextureOES() {
  auto* texture = new GLTextureOES(this);
  // The shared_ref takes ownership before Init runs.
  shared_ref<RHITexture2D> ref(texture);
  texture->Init();
  return ref;
}

shared_ref<RHITexture2D> GLDevice::newTexture2DWithDescriptor(const RHITextureDescriptor& desc) {
  // Goes through the texture cache, unlike the handle-wrapping calls below.
  return mTextureCache.Retain(desc);
}

shared_ref<RHITexture2D> GLDevice::newTexture2DWithImage(Image* image) { return mTextureCache.Retain(image); }

shared_ref<RHITexture2D> GLDevice::newTexture2DWithBytes(const RHITextureDescriptor& desc, const void* bytes,
                                                         int rowStride) {
  return mTextureCache.Retain(desc, bytes, rowStride);
}

shared_ref<RHITexture2D> GLDevice::newTexture2DWithHandle(uint32_t handle, SSize size) {
  return newTexture2DWithHandle(handle, GL_TEXTURE_2D, size);
}

// Wraps an existing GL texture outside the cache, making a new wrapper on each call.
shared_ref<RHITexture2D> GLDevice::newTexture2DWithHandle(uint32_t handle, uint32_t target, SSize size) {
  shared_ref<RHITexture2D> texture(new GLTexture2D(this));
  texture->initWithHandle(handle, target, size);
  return texture;
}

shared_ref<RHIRenderPipelineState> GLDevice::newRenderPipelineStateWithDescriptor(
    const RHIRenderPipelineDescriptor& desc) {
  shared_ref<RHIRenderPipelineState> state(new GLRenderPipelineState(this));
  // A pipeline that fails to initialize is released, and the caller gets null.
  if (!state->initWithDescriptor(desc)) {
    FB_LOGE("[%p]  newRenderPipelineStateWithDescriptor init failed ", static_cast<void*>(this));
    return nullptr;
  }
  return state;
}

shared_ref<RHIVertexBuffer> GLDevice::newVextexBufferWithDescriptor(const RHIVertexBufferDescriptor& desc) {
  shared_ref<RHIVertexBuffer> buffer(new GLVertexBuffer(this));
  // The init result is ignored, so the buffer is returned whether or not its parts were created.
  buffer->initWithDescriptor(desc);
  return buffer;
}

shared_ref<RHIRenderTarget> GLDevice::newRenderTargetWithDescriptor(uint32_t width, uint32_t height,
                                                                    PixelFormat format) {
  shared_ref<RHITexture2D> texture = newTexture2DWithDescriptor(RHITextureDescriptor{format, width, height, 1, 3});
  // When the texture cannot be made, no render target is made either.
  if (!texture) return nullptr;
  return newRenderTargetWithTexture(texture);
}

shared_ref<RHIRenderTarget> GLDevice::newRenderTargetWithTexture(shared_ref<RHITexture2D> texture) {
  if (!texture) return nullptr;
  shared_ref<RHIRenderTarget> target(new GLRenderTarget(this));
  target->setTargetTexture2D(texture);
  return target;
}

shared_ref<RHIRenderTarget> GLDevice::newRenderTargetWithHandle(int handle, int width, int height) {
  // Wraps the handle as an external OES texture with the given width and height and a depth of 0.
  return newRenderTargetWithTexture(newTexture2DWithHandle(static_cast<uint32_t>(handle), GL_TEXTURE_EXTERNAL_OES,
                                                           SSize{static_cast<uint32_t>(width),
                                                                 static_cast<uint32_t>(height), 0}));
}

shared_ref<RHIContext> GLDevice::newContextWithSharedContext(void* sharedContext) {
  mContext = GLContextFactory::newInstance();
  // The context counts as ready only when init returns 0.
  mContextReady = mContext->init(sharedContext) == 0;
  return mContext;
}

shared_ref<RHIContext> GLDevice::newContext(void* p) {
  mContext = GLContextFactory::newInstanceWithContext(p);
  // The new context is not initialized here, so it is never marked ready.
  mContextReady = false;
  return mContext;
}

shared_ref<RHIBuffer> GLDevice::newBufferWithDesc(const RHIBufferDesc& desc, const void* bytes) {
  shared_ref<RHIBuffer> buffer(new GLBuffer(this, GL_ARRAY_BUFFER));
  // The data is uploaded at once, and an init failure is not reported to the caller.
  buffer->initWithBytes(bytes, static_cast<int>(desc.size), desc.usage);
  return buffer;
}

shared_ref<RHIBuffer> GLDevice::newElementBufferWithDesc(const RHIBufferDesc& desc, const void* bytes) {
  // Same as newBufferWithDesc but with the element array target, so bind puts the buffer on
  // GL_ELEMENT_ARRAY_BUFFER.
  shared_ref<RHIBuffer> buffer(new GLBuffer(this, GL_ELEMENT_ARRAY_BUFFER));
  buffer->initWithBytes(bytes, static_cast<int>(desc.size), desc.usage);
  return buffer;
}

shared_ref<RHIVertexData> GLDevice::newVertexData() { return shared_ref<RHIVertexData>(new GLVertexData(this)); }

// A uniform buffer holds no GL objects, so the generic class is used.
shared_ref<RHIUniformBuffer> GLDevice::newUniformBuffer() { return shared_ref<RHIUniformBuffer>(new RHIUniformBuffer); }

GLRenderPassDescriptor* GLDevice::getGLRenderPassDescriptor() {
  // Made on first use; every later caller shares the same descriptor and its framebuffer.
  if (!mPassDescriptor) mPassDescriptor = shared_ref<GLRenderPassDescriptor>(new GLRenderPassDescriptor(this));
  return mPassDescriptor.get();
}

RHIRenderPassDescriptor* GLDevice::getDefaultRenderPassDescriptor() { return getGLRenderPassDescriptor(); }

shared_ref<GLProgram> GLDevice::newRenderProgram(const char* vertexSource, const char* fragmentSource) {
  // Programs are looked up or built by their source text in the program cache.
  return mProgramCache.RetainWithSource(vertexSource, fragmentSource);
}

}  // namespace FennoBeauty
