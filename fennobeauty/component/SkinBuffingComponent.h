#pragma once
// Skin smoothing: a half-size mean image M and blurred variance image V of the input, then a
// full-size blend of input, M and V with a sharpen and a contrast term ("blur_sharp_reso").
#include "component/MeanBlurComponent.h"

namespace FennoBeauty {

class SkinBuffingComponent : public SpriteComponent {
  FB_DECLARE_CLASS(SkinBuffingComponent, SpriteComponent)

 public:
  SkinBuffingComponent() = default;
  ~SkinBuffingComponent() override = default;

  void onEngine() override;
  void resize(const SSize& size);
  void draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) override;
  // Smoothing strength, sharpen amount, contrast amount.
  void setBlurShapeReso(const float* values, int count);
  const float* getBlurShapeReso() const { return mBlurSharpReso; }
  // The final blend, which lookup-table steps after it can fold into.
  const FoldableColor* foldableColor() const override;
  void SetVerTexCord(shared_ref<RHIVertexBuffer> first, shared_ref<RHIVertexBuffer> second,
                     std::vector<uint16_t>& indices) override {
    SpriteComponent::SetVerTexCord(first, second, indices);
  }

 private:
  shared_ref<MeanBlurComponent> mMeanBlur;
  shared_ref<SpriteComponent> mVariancePass;
  shared_ref<MeanBlurComponent> mVarianceBlur;
  shared_ref<RHIRenderTarget> mBlurredVarianceTarget;
  shared_ref<RHIRenderTarget> mMeanTarget;
  shared_ref<RHIRenderTarget> mVarianceMidTarget;
  shared_ref<RHIRenderTarget> mVarianceTarget;
  SSize mTargetSize;
  float mBlurSharpReso[3] = {0, 0, 0};
};

}  // namespace FennoBeauty
