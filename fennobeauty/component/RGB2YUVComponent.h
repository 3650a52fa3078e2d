#pragma once
// Two-pass RGB to luma and chroma conversion into two targets of its own. Nothing in the current
// pipeline constructs it, and as its targets are never created it draws nothing.
#include "component/RenderComponent.h"

namespace FennoBeauty {

enum ColorConversion : int32_t { kColorConversionNone = 0, kColorConversion601 = 1, kColorConversion601Full = 2,
                                 kColorConversion709 = 3 };

class RGB2YUVComponent : public SpriteComponent {
  FB_DECLARE_CLASS(RGB2YUVComponent, SpriteComponent)

 public:
  void onEngine() override;
  void draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) override;
  void setColorConversion(int32_t conversion);

 private:
  shared_ref<SpriteComponent> mYPass;
  shared_ref<SpriteComponent> mUVPass;
  shared_ref<RHIRenderTarget> mYTarget;
  shared_ref<RHIRenderTarget> mUVTarget;
  int32_t mColorConversion = 0;
};

}  // namespace FennoBeauty
