#include "component/RenderComponent.h"

#include "Engine.h"

namespace FennoBeauty {

void RenderComponent::setRenderPipelineDescriptor(const RHIRenderPipelineDescriptor& desc) {
  if (!mEngine || !mEngine->getDevice()) return;
  shared_ref<RHIRenderPipelineState> state = mEngine->getDevice()->newRenderPipelineStateWithDescriptor(desc);
  if (!state) return;
  setRenderPipelineState(state);
}

void RenderComponent::setRenderPipelineState(const shared_ref<RHIRenderPipelineState>& state) {
  mRenderPipelineState = state;
  if (mUniformBuffer) mUniformBuffer->setPipelineState(state);
}

void SpriteComponent::setTexture(const shared_ref<RHITexture2D>& texture, uint8_t unit) {
  TextureUnit& slot = mTextureUnits[unit];
  slot.texture = texture;
  slot.samplerName = "ShadeTex" + std::to_string(unit);
}

shared_ref<RHITexture2D>& SpriteComponent::getTexture(uint8_t unit) {
  TextureUnit& slot = mTextureUnits[unit];
  if (slot.samplerName.empty()) slot.samplerName = "ShadeTex" + std::to_string(unit);
  return slot.texture;
}

}  // namespace FennoBeauty
