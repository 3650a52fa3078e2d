/*
 * RenderComponent holds a pipeline state and a uniform buffer that is created on first use.
 * SpriteComponent uses both to draw its textures, which it keeps by unit number. A sprite either
 * draws one quad over the whole target or, after SetVerTexCord, draws the caller's vertex buffers
 * with 16-bit indices. The quad's texture coordinates come from mRect and the flip flags, and its
 * vertex data is uploaded only when marked. Each draw gets a fresh command buffer and encoder from
 * the engine, binds pipeline, uniforms and textures, draws once and commits.
 */
#include "component/RenderComponent.h"

#include <utility>

#include "Engine.h"
#include "Logging.h"
#include "component/Shaders.h"

namespace FennoBeauty {

// Does nothing without an engine device, and keeps the current pipeline state when the device
// returns none.
void RenderComponent::setRenderPipelineDescriptor(const RHIRenderPipelineDescriptor& desc) {
  if (!mEngine || !mEngine->getDevice()) return;
  shared_ref<RHIRenderPipelineState> state = mEngine->getDevice()->newRenderPipelineStateWithDescriptor(desc);
  if (!state) return;
  setRenderPipelineState(state);
}

void RenderComponent::setRenderPipelineState(const shared_ref<RHIRenderPipelineState>& state) {
  mRenderPipelineState = state;
  // Points an existing uniform buffer at the new state; a buffer created later by setUniform picks
  // up whatever state is current then.
  if (mUniformBuffer) mUniformBuffer->setPipelineState(state);
}

void SpriteComponent::setTexture(const shared_ref<RHITexture2D>& texture, uint8_t unit) {
  // operator[] creates the slot for a new unit, so even a null texture adds a unit that
  // bindTextures will bind.
  TextureUnit& slot = mTextureUnits[unit];
  slot.texture = texture;
  slot.samplerName = "ShadeTex" + std::to_string(unit);
  // Only a non-null unit 0 resets the rect to the whole texture: a 640x480 texture gives (0, 0,
  // 640, 480), and coordinates are marked dirty only if that differs from mRect.
  if (unit != 0 || !texture) return;
  const RHITextureDescriptor& desc = texture->getDescriptor();
  const Rect whole(0, 0, static_cast<float>(desc.width), static_cast<float>(desc.height));
  if (!whole.equals(mRect)) {
    mRect = whole;
    mTexCoordDirty = true;
  }
}

shared_ref<RHITexture2D>& SpriteComponent::getTexture(uint8_t unit) {
  TextureUnit& slot = mTextureUnits[unit];
  // Also creates a missing slot, returning a reference to its null texture; draw tests that for
  // null.
  if (slot.samplerName.empty()) slot.samplerName = "ShadeTex" + std::to_string(unit);
  return slot.texture;
}

}  // namespace FennoBeauty

namespace FennoBeauty {

void RenderComponent::setUniform(const UniformUnit& unit) {
  // The buffer is created on first use; with no device, or when creation fails, the unit is
  // dropped without notice.
  if (!mUniformBuffer) {
    if (!mEngine || !mEngine->getDevice()) return;
    mUniformBuffer = mEngine->getDevice()->newUniformBuffer();
    if (!mUniformBuffer) return;
    mUniformBuffer->setPipelineState(mRenderPipelineState);
  }
  mUniformBuffer->addUnit(unit);
}

void RenderComponent::setUniform(const char* name, DataType type, const void* bytes, int size, int count, int index,
                                 UniformType kind) {
  setUniform(UniformUnit(name, type, bytes, size, count, index, kind));
}

void SpriteComponent::onEngine() {
  RHIRenderPipelineDescriptor desc;
  desc.kind = RHIRenderPipelineDescriptor::kShaderSources;
  desc.vertex = Shaders::f_TexturePositionMVP_vert;
  desc.fragment = Shaders::f_ShaderTexturePosition_frag;
  setRenderPipelineDescriptor(desc);
  FB_LOGI("[%p] SpriteComponent onEngine() finish!", static_cast<void*>(this));
}

void SpriteComponent::setRect(const Rect& rect) {
  if (rect.equals(mRect)) return;
  mRect = rect;
  mTexCoordDirty = true;
}

void SpriteComponent::setFlipX(bool flip) {
  // Setting the current value leaves the coordinates clean.
  if (flip != mFlipX) mTexCoordDirty = true;
  mFlipX = flip;
}

void SpriteComponent::setFlipY(bool flip) {
  if (flip != mFlipY) mTexCoordDirty = true;
  mFlipY = flip;
}

void SpriteComponent::SetVerTexCord(shared_ref<RHIVertexBuffer> first, shared_ref<RHIVertexBuffer> second,
                                    std::vector<uint16_t>& indices) {
  mFirstVertexBuffer = first;
  mSecondVertexBuffer = second;
  // Switches the sprite to indexed drawing; no code here sets mQuadMode back to true. The indices
  // are copied, while the buffers are shared references.
  mQuadMode = false;
  mIndices = indices;
}

void SpriteComponent::updateQuad() {
  if (mTexCoordDirty) {
    mTexCoordDirty = false;
    shared_ref<RHITexture2D>& texture = getTexture(0);
    const float width = texture ? static_cast<float>(texture->getDescriptor().width) : 1.0f;
    const float height = texture ? static_cast<float>(texture->getDescriptor().height) : 1.0f;
    // Coordinates are mRect divided by unit 0's size, or by 1 without a texture. For example, rect
    // (160, 120, 320, 240) over 640x480 gives left 0.25, right 0.75, a 0.25 and b 0.75.
    float left = mRect.origin.x / width;
    float right = (mRect.origin.x + mRect.size.width) / width;
    float a = mRect.origin.y / height;
    float b = (mRect.origin.y + mRect.size.height) / height;
    if (mFlipX) std::swap(left, right);
    if (mFlipY) std::swap(a, b);
    const uint8_t renderer = mEngine && mEngine->getDevice() ? mEngine->getDevice()->getRendererType() : 0;
    // For renderer types other than 0 and 2 the vertical coordinates are swapped once more, so on
    // those renderers a flipY cancels this swap. With no device the type counts as 0.
    if (renderer != 0 && renderer != 2) std::swap(a, b);
    mQuad.tl.u = left;
    mQuad.tl.v = a;
    mQuad.bl.u = left;
    mQuad.bl.v = b;
    mQuad.tr.u = right;
    mQuad.tr.v = a;
    mQuad.br.u = right;
    mQuad.br.v = b;
    mQuadUploadNeeded = true;
  }
  if (mPositionDirty) {
    mPositionDirty = false;
    // Positions span clip space from -1 to 1, so before u_mvp the quad covers the whole viewport.
    mQuad.tl.x = -1;
    mQuad.tl.y = 1;
    mQuad.bl.x = -1;
    mQuad.bl.y = -1;
    mQuad.tr.x = 1;
    mQuad.tr.y = 1;
    mQuad.br.x = 1;
    mQuad.br.y = -1;
    mQuadUploadNeeded = true;
  }
}

Viewport SpriteComponent::targetViewport(const shared_ref<RHIRenderTarget>& target) {
  shared_ref<RHITexture2D> texture = target ? target->getTargetTexture2D() : nullptr;
  if (!texture) return Viewport{};
  const RHITextureDescriptor& desc = texture->getDescriptor();
  return Viewport{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
}

void SpriteComponent::bindTextures(RHIRenderCommandEncoder& encoder) {
  // Map order is unspecified, but each texture is bound to its own unit number.
  for (auto& [unit, slot] : mTextureUnits) encoder.setFragmentTexture(slot.texture, unit);
}

void SpriteComponent::bindFoldedTables(RHIRenderCommandEncoder& encoder) {
  // Needs mFold to be non-null. Table k goes to unit kFirstUnit + k, after the ramp unit.
  encoder.setUniformBuffer(mFold->strengths);
  encoder.setFragmentTexture(mFold->byteRamp, FoldedColorTables::kRampUnit);
  for (size_t k = 0; k < mFold->tables.size(); ++k) {
    encoder.setFragmentTexture(mFold->tables[k], static_cast<uint32_t>(FoldedColorTables::kFirstUnit + k));
  }
}

void SpriteComponent::draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) {
  if (!mQuadMode) {
    draw_indices(target, mvp);
    return;
  }
  // In quad mode a missing unit-0 texture skips the draw entirely.
  if (!getTexture(0) || !target || !mEngine || !mEngine->getDevice()) return;
  updateQuad();
  RHIDevice& device = *mEngine->getDevice();
  const Viewport viewport = targetViewport(target);
  shared_ref<RHICommandBuffer> commands = mEngine->getCommandQueue()->commandBuffer();
  RHIRenderPassDescriptor* pass = device.getDefaultRenderPassDescriptor();
  if (!commands || !pass) return;
  ColorAttachAttribute attach{target, 1, {}};
  pass->setColorAttach(attach);
  shared_ref<RHIRenderCommandEncoder> encoder = commands->renderCommandEncoder(*pass);
  if (!encoder) return;
  encoder->setFrontFacingWinding(kCounterClockwise);
  if (mQuadUploadNeeded) {
    // The first upload builds the buffer and layout. Each 16-byte vertex has its position at
    // offset 0 and texcoord at offset 8, two floats each. Later uploads only replace the buffer's
    // bytes.
    if (mVertexData) {
      mVertexData->getVertexSource(0).buffer->replaceRegionWithBytes(&mQuad, sizeof mQuad, kDynamicDraw);
    } else {
      shared_ref<RHIBuffer> buffer = device.newBufferWithDesc(RHIBufferDesc{kDynamicDraw, sizeof mQuad}, &mQuad);
      if (!buffer) {
        // The encoder is already open, so ending it is required before returning.
        // mQuadUploadNeeded stays true, so the next draw retries the upload.
        encoder->endEncoding();
        return;
      }
      RHIVertexAttribute position;
      position.name = "a_position";
      position.size = 2;
      RHIVertexAttribute texcoord;
      texcoord.name = "a_texcoord0";
      texcoord.size = 2;
      texcoord.offset = 8;
      mVertexData = device.newVertexData();
      mVertexData->setVertexBuffer(0, buffer, sizeof(V2F_T2F));
      mVertexData->setVertexFormat(shared_ref<RHIVertexFormat>(new RHIVertexFormat({position, texcoord})));
    }
    mQuadUploadNeeded = false;
  }
  encoder->setCullMode(kCullBack);
  // With folded tables, the fold's state replaces the sprite's own pipeline.
  const shared_ref<RHIRenderPipelineState>& state = mFold ? mFold->state : mRenderPipelineState;
  if (!state) {
    encoder->endEncoding();
    return;
  }
  encoder->setRenderPipelineState(state);
  // The matrix is stored on every draw; the uniform buffer may be created here on the first draw.
  setUniform(UniformUnit("u_mvp", mvp, 2, 0));
  encoder->setViewport(viewport);
  encoder->setUniformBuffer(mUniformBuffer);
  encoder->setVertexData(mVertexData);
  bindTextures(*encoder);
  if (mFold) bindFoldedTables(*encoder);
  // The vertex order tl, bl, tr, br makes two triangles as a strip.
  encoder->drawPrimitives(kTriangleStrip, 0, 4);
  encoder->endEncoding();
  commands->commit();
}

void SpriteComponent::draw_indices(shared_ref<RHIRenderTarget> target, const Mat4& mvp) {
  // Unlike quad mode, this path has no texture check. An empty index vector draws zero elements.
  if (!target || !mEngine || !mEngine->getDevice()) return;
  shared_ref<RHICommandBuffer> commands = mEngine->getCommandQueue()->commandBuffer();
  RHIRenderPassDescriptor* pass = mEngine->getDevice()->getDefaultRenderPassDescriptor();
  if (!commands || !pass) return;
  ColorAttachAttribute attach{target, 0, {}};
  pass->setColorAttach(attach);
  shared_ref<RHIRenderCommandEncoder> encoder = commands->renderCommandEncoder(*pass);
  if (!encoder) return;
  if (!mRenderPipelineState) {
    encoder->endEncoding();
    return;
  }
  encoder->setRenderPipelineState(mRenderPipelineState);
  // The second buffer is bound before the first.
  encoder->setVertexBuffer(mSecondVertexBuffer);
  encoder->setVertexBuffer(mFirstVertexBuffer);
  setUniform(UniformUnit("u_mvp", mvp, 2, 0));
  encoder->setViewport(targetViewport(target));
  encoder->setFrontFacingWinding(kCounterClockwise);
  encoder->setCullMode(kCullBack);
  encoder->setUniformBuffer(mUniformBuffer);
  bindTextures(*encoder);
  encoder->drawElements(kTriangles, static_cast<int>(mIndices.size()), kIndexUShort, mIndices.data());
  encoder->endEncoding();
  commands->commit();
}

}  // namespace FennoBeauty
