/*
 * A separable blur in two passes. onEngine builds both passes from one descriptor. resize sizes
 * the middle target and sets the step offsets. draw runs the vertical pass into the middle target
 * and then the horizontal pass, which reads that target, into the caller's target. The offsets
 * stay 0 until the first successful resize, which draw triggers from mRect if no middle target
 * exists.
 */
#include "component/MeanBlurComponent.h"

#include "Engine.h"
#include "component/Shaders.h"

namespace FennoBeauty {

namespace {
constexpr float kStepFraction = 0.004166667f;  // 1/240
}

const char* MeanBlurComponent::fragmentShader() const { return Shaders::f_MeanBlurPosition_frag; }
const char* GussianBlurComponent::fragmentShader() const { return Shaders::f_GussianBlurPosition_frag; }

// Each pass zeroes the offset it does not step along. That makes this pass purely vertical and the
// second purely horizontal.
void MeanBlurComponent::onEngine() {
  if (!mEngine) return;
  RHIRenderPipelineDescriptor desc;
  desc.vertex = Shaders::f_ShaderTexturePosition_vert;
  desc.fragment = fragmentShader();
  setRenderPipelineDescriptor(desc);
  mSecondPass = mEngine->make_ref<SpriteComponent>();
  mSecondPass->setRenderPipelineDescriptor(desc);
  mSecondPass->setUniform(UniformUnit("texelHeightOffset", 0.0f, 0, 0));
  setUniform(UniformUnit("texelWidthOffset", 0.0f, 0, 0));
}

void MeanBlurComponent::resize(const SSize& size) {
  if (size.width == mTargetSize.width && size.height == mTargetSize.height) return;
  if (!mEngine || !mEngine->getDevice() || size.width == 0 || size.height == 0) return;
  mTargetSize = size;
  // Converts a step of width/240 pixels into height units. Example: 720x1280 gives
  // 720*0.0041667/1280 = 0.00234, which is 3 rows, matching the 3-column horizontal step of 1/240.
  setUniform(UniformUnit("texelHeightOffset",
                         static_cast<float>(size.width) * kStepFraction / static_cast<float>(size.height), 0, 0));
  if (mSecondPass) mSecondPass->setUniform(UniformUnit("texelWidthOffset", kStepFraction, 0, 0));
  // A second resize reuses the target. The texture is rebound after it, in case resizing replaces
  // it.
  if (mMidTarget) {
    mMidTarget->resize(size.width, size.height);
  } else {
    mMidTarget = mEngine->getDevice()->newRenderTargetWithDescriptor(size.width, size.height, kPixelFormatRGBA8888);
  }
  if (mMidTarget && mSecondPass) mSecondPass->setTexture(mMidTarget->getTargetTexture2D(), 0);
}

void MeanBlurComponent::draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) {
  if (!getTexture(0)) return;
  if (!mMidTarget) {
    resize(SSize{static_cast<uint32_t>(mRect.size.width), static_cast<uint32_t>(mRect.size.height), 0});
  }
  if (!mMidTarget || !mSecondPass) return;
  // Identity matrix: the middle target is filled with no transform. Only the final pass takes the
  // caller's mvp.
  SpriteComponent::draw(mMidTarget, Mat4());
  mSecondPass->draw(target, mvp);
}

void MeanBlurComponent::SetVerTexCord(shared_ref<RHIVertexBuffer> first, shared_ref<RHIVertexBuffer> second,
                                      std::vector<uint16_t>& indices) {
  SpriteComponent::SetVerTexCord(first, second, indices);
  // Forwarded so both passes draw the same geometry.
  if (mSecondPass) mSecondPass->SetVerTexCord(first, second, indices);
}

}  // namespace FennoBeauty
