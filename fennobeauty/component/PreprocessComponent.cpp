/*
 * Converts one uploaded camera frame to RGBA in a single draw. The shader is chosen by the frame's
 * sampleType. Crop and rotation enter through the texture coordinates, and the frame's texture
 * matrix and mvp go in as uniforms. draw rebuilds the shader, buffers and pipeline whenever
 * rotation, sample type or crop differ from the last build, so a new frame layout costs one
 * rebuild. Otherwise only uniforms and textures change per frame.
 */
#include "component/PreprocessComponent.h"

#include <cstring>

#include "Engine.h"
#include "Logging.h"
#include "component/Shaders.h"
#include "fennobeauty/beauty_face.h"

namespace FennoBeauty {

namespace {

// Corners of the conversion quad: bottom-left, bottom-right, top-left, top-right.
const float kPosition2[8] = {-1, -1, 1, -1, -1, 1, 1, 1};

// Null for any other type, which makes onInit fail and the draw be skipped.
const char* fragmentShaderFor(int32_t type) {
  switch (type) {
    case I420: return Shaders::kYCbCr3PlanarFragmentShader;
    case ARGB: return Shaders::kARGBFragmentShader;
    case BGRA: return Shaders::kBGRAFragmentShader;
    case OES: return Shaders::kRGBAOESFragmentShader;
    case NV21: return Shaders::kNV21FragmentShader;
    case NV12: return Shaders::kNV12FragmentShader;
    default: return nullptr;
  }
}

// Four vertices of two floats each: stride 8 bytes, 32 bytes in all.
shared_ref<RHIVertexBuffer> makeBuffer(RHIDevice& device, const char* name, int32_t location, const float* bytes) {
  RHIVertexAttribute attribute;
  attribute.name = name;
  attribute.size = 2;
  attribute.location = location;
  RHIVertexBufferDescriptor desc;
  desc.format = RHIVertexFormat({attribute});
  desc.format.setStride(8);
  desc.vertexBytes = bytes;
  desc.vertexByteCount = 32;
  desc.vertexUsage = kStaticDraw;
  return device.newVextexBufferWithDescriptor(desc);
}

}  // namespace

bool PreprocessComponent::cropTextureCoordinates(const Rect& crop, int rotation, float out[8]) {
  const float x0 = crop.origin.x, y0 = crop.origin.y;
  const float x1 = x0 + crop.size.width, y1 = y0 + crop.size.height;
  float t[8];
  switch (rotation) {
    // Example for the full crop (0,0,1,1): at 0 the corners read (0,0),(1,0),(0,1),(1,1). At 90
    // they read (0,1),(0,0),(1,1),(1,0), turning the image a quarter.
    case 0: { const float v[8] = {x0, y0, x1, y0, x0, y1, x1, y1}; std::memcpy(t, v, sizeof t); break; }
    case 90: { const float v[8] = {y0, 1 - x0, y0, 1 - x1, y1, 1 - x0, y1, 1 - x1}; std::memcpy(t, v, sizeof t); break; }
    case 180: { const float v[8] = {x1, y1, x0, y1, x1, y0, x0, y0}; std::memcpy(t, v, sizeof t); break; }
    case 270: { const float v[8] = {y1, 1 - x1, y1, 1 - x0, y0, 1 - x1, y0, 1 - x0}; std::memcpy(t, v, sizeof t); break; }
    default: return false;
  }
  std::memcpy(out, t, sizeof t);
  return true;
}

void PreprocessComponent::setGraphicBuffer(GraphicBuffer* buffer) {
  mGraphicBuffer = buffer;
  // Units bound for the previous frame are dropped, so stale planes are never sampled with the new
  // frame.
  mTextureUnits.clear();
}

bool PreprocessComponent::onInit() {
  // Stored so draw can detect a later crop change by comparing against it.
  mCropRect = mGraphicBuffer->cropRect;
  cropTextureCoordinates(mCropRect, mGraphicBuffer->rotation, mTexCoords);
  const char* fragment = fragmentShaderFor(mGraphicBuffer->sampleType);
  if (!fragment || !mEngine || !mEngine->getDevice()) return false;
  mPipelineDescriptor.vertex = Shaders::kTransformVertexShader;
  mPipelineDescriptor.fragment = fragment;
  mPipelineDescriptor.kind = RHIRenderPipelineDescriptor::kShaderSources;
  RHIDevice& device = *mEngine->getDevice();
  mPositionBuffer = makeBuffer(device, "a_position", 0, kPosition2);
  mTexCoordBuffer = makeBuffer(device, "a_texcoord", 1, mTexCoords);
  // The program is cached by the device; the state is built once per frame layout.
  mRenderPipelineState = device.newRenderPipelineStateWithDescriptor(mPipelineDescriptor);
  if (mUniformBuffer) mUniformBuffer->setPipelineState(mRenderPipelineState);
  FB_LOGI("[%p] PreprocessComponent init() finish!", static_cast<void*>(this));
  return true;
}

void PreprocessComponent::draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) {
  if (!mGraphicBuffer || !target || !mEngine || !mEngine->getDevice()) return;
  // The trigger for the rebuild. mInitialised stays false after a failed onInit, so every later
  // draw retries until it succeeds.
  if (!mInitialised || mGraphicBuffer->rotation != mRotation || mGraphicBuffer->sampleType != mBufferType ||
      !mGraphicBuffer->cropRect.equals(mCropRect)) {
    mInitialised = false;
    if (!onInit()) return;
    mRotation = mGraphicBuffer->rotation;
    mBufferType = mGraphicBuffer->sampleType;
    mInitialised = true;
  }
  shared_ref<RHICommandBuffer> commands = mEngine->getCommandQueue()->commandBuffer();
  RHIRenderPassDescriptor* pass = mEngine->getDevice()->getDefaultRenderPassDescriptor();
  if (!commands || !pass) return;
  // Points the shared default pass descriptor at this draw's target before encoding.
  ColorAttachAttribute attach{target, 1, {}};
  pass->setColorAttach(attach);
  shared_ref<RHIRenderCommandEncoder> encoder = commands->renderCommandEncoder(*pass);
  if (!encoder) return;
  if (!mRenderPipelineState) {
    mRenderPipelineState = mEngine->getDevice()->newRenderPipelineStateWithDescriptor(mPipelineDescriptor);
    if (mUniformBuffer) mUniformBuffer->setPipelineState(mRenderPipelineState);
  }
  // An encoder that was opened must still be ended before returning.
  if (!mRenderPipelineState) {
    encoder->endEncoding();
    return;
  }
  encoder->setFrontFacingWinding(kCounterClockwise);
  encoder->setCullMode(kCullBack);
  encoder->setRenderPipelineState(mRenderPipelineState);
  encoder->setVertexBuffer(mPositionBuffer);
  encoder->setVertexBuffer(mTexCoordBuffer);
  encoder->setViewport(targetViewport(target));
  setUniform(UniformUnit("u_mvp", mvp, 2, 0));
  setUniform(UniformUnit("textureMatrix", mGraphicBuffer->textureMatrix, 3, 0));
  setUniform(UniformUnit("uColorSpaceConversion", Mat4(gYUVA2RGBA_601), 0, 0));
  static const float kRange[3] = {0.0f, 255.0f, 255.0f};
  setUniform("uRange", kTypeVec3, kRange, sizeof kRange, 3, 1, 0);
  encoder->setUniformBuffer(mUniformBuffer);
  bindTextures(*encoder);
  // Four vertices as a triangle strip make the two triangles of the quad.
  encoder->drawPrimitives(kTriangleStrip, 0, 4);
  encoder->endEncoding();
  commands->commit();
}

}  // namespace FennoBeauty
