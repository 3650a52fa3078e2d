#pragma once
// Separable 9-sample blur in two passes: the component draws the vertical pass into its middle
// target, its second pass the horizontal one into the caller's target. Both step width / 240
// pixels. GussianBlurComponent is the same with Gaussian weights.
#include "component/RenderComponent.h"

namespace FennoBeauty {

class MeanBlurComponent : public SpriteComponent {
  FB_DECLARE_CLASS(MeanBlurComponent, SpriteComponent)

 public:
  MeanBlurComponent() = default;
  ~MeanBlurComponent() override = default;

  void onEngine() override;
  void resize(const SSize& size);
  void draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) override;
  shared_ref<RHIRenderTarget>& getMidTarget() { return mMidTarget; }
  void SetVerTexCord(shared_ref<RHIVertexBuffer> first, shared_ref<RHIVertexBuffer> second,
                     std::vector<uint16_t>& indices) override;

 protected:
  virtual const char* fragmentShader() const;

  shared_ref<SpriteComponent> mSecondPass;
  shared_ref<RHIRenderTarget> mMidTarget;
  SSize mTargetSize;
};

class GussianBlurComponent : public MeanBlurComponent {
  FB_DECLARE_CLASS(GussianBlurComponent, SpriteComponent)

 protected:
  const char* fragmentShader() const override;
};

}  // namespace FennoBeauty
