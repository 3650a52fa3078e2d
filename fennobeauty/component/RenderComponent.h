#pragma once
// Components that draw: a render pipeline state and a uniform buffer (RenderComponent), and input
// textures by unit (SpriteComponent). The quad drawing of SpriteComponent comes with the filter steps.
#include <string>
#include <unordered_map>

#include "component/Component.h"
#include "math/Mat4.h"
#include "rhi/RHIDevice.h"

namespace FennoBeauty {

class RenderComponent : public Component {
  FB_DECLARE_CLASS(RenderComponent, Component)

 public:
  virtual void draw(shared_ref<RHIRenderTarget> target, const Mat4& matrix) = 0;

  // Asks the engine's device for a pipeline state; keeps the current one when none is made.
  void setRenderPipelineDescriptor(const RHIRenderPipelineDescriptor& desc);
  void setRenderPipelineState(const shared_ref<RHIRenderPipelineState>& state);
  shared_ref<RHIRenderPipelineState>& getRenderPipelineState() { return mRenderPipelineState; }
  void setBlendFunc(const BlendFunc& func) { mBlendFunc = func; }
  const BlendFunc& getBlendFunc() const { return mBlendFunc; }

 protected:
  BlendFunc mBlendFunc;
  shared_ref<RHIRenderPipelineState> mRenderPipelineState;
  std::unordered_map<std::string, UniformUnit> mUniformUnits;
  shared_ref<RHIUniformBuffer> mUniformBuffer;
};

class SpriteComponent : public RenderComponent {
  FB_DECLARE_CLASS(SpriteComponent, RenderComponent)

 public:
  struct TextureUnit {
    shared_ref<RHITexture2D> texture;
    std::string samplerName;  // "ShadeTex" followed by the unit number
  };

  SpriteComponent() { mTextureUnits.max_load_factor(1.0f); }
  virtual void setTexture(const shared_ref<RHITexture2D>& texture, uint8_t unit);
  virtual shared_ref<RHITexture2D>& getTexture(uint8_t unit);

 protected:
  std::unordered_map<uint8_t, TextureUnit> mTextureUnits;
};

}  // namespace FennoBeauty
