/*
 * Smooths skin in four draws per frame. First a mean blur of the input goes into a half-size
 * target. Then a variance pass reads the input with that mean on unit 1, and its result is blurred
 * into a second half-size target. Last comes a full-size blend of the input (unit 0), the mean
 * (unit 1) and the blurred variance (unit 2). onEngine must run first to make the sub-components
 * and pipelines; draw then calls resize with the window size, which rebuilds targets and offsets
 * only when that size changes.
 */
#include "component/SkinBuffingComponent.h"

#include <algorithm>

#include "Engine.h"
#include "Logging.h"
#include "component/Shaders.h"

namespace FennoBeauty {

void SkinBuffingComponent::onEngine() {
  if (!mEngine) return;
  mMeanBlur = mEngine->make_ref<MeanBlurComponent>();
  mVariancePass = mEngine->make_ref<SpriteComponent>();
  mVarianceBlur = mEngine->make_ref<MeanBlurComponent>();
  RHIRenderPipelineDescriptor variance;
  variance.vertex = Shaders::f_TexturePositionMVP_vert;
  variance.fragment = Shaders::f_BeautyMeanFilter_frag;
  mVariancePass->setRenderPipelineDescriptor(variance);
  RHIRenderPipelineDescriptor blend;
  blend.vertex = Shaders::f_TexturePositionMVP_vert;
  blend.fragment = Shaders::f_BeautyBlendImageFilter_frag;
  setRenderPipelineDescriptor(blend);
  const float defaults[3] = {0.8f, 0.3f, 0.1f};
  setBlurShapeReso(defaults, 3);
  FB_LOGI("[%p] SkinBuffingComponent onEngine() finish!", static_cast<void*>(this));
}

const FoldableColor* SkinBuffingComponent::foldableColor() const {
  static const FoldableColor blend{Shaders::kBlendImageFunction, "blendImage()"};
  return &blend;
}

void SkinBuffingComponent::setBlurShapeReso(const float* values, int count) {
  if (!values || count < 1) return;
  // Extra values are ignored and missing ones keep their old value: a call with count 1 replaces
  // only the first entry, yet all three are uploaded again.
  const int n = std::min(count, 3);
  std::copy(values, values + n, mBlurSharpReso);
  setUniform("blur_sharp_reso", kTypeVec3, mBlurSharpReso, sizeof mBlurSharpReso, 3, 0, 0);
}

void SkinBuffingComponent::resize(const SSize& size) {
  if (size.width == mTargetSize.width && size.height == mTargetSize.height) return;
  if (!mEngine || !mEngine->getDevice() || !mMeanBlur || !mVarianceBlur || !mVariancePass) return;
  // Half of each side, at least 1: 1080 × 1920 gives 540 × 960, and a side of 1 stays 1 instead of
  // becoming 0.
  const SSize half{std::max(size.width >> 1, 1u), std::max(size.height >> 1, 1u), 0};
  RHIDevice& device = *mEngine->getDevice();
  mMeanBlur->resize(half);
  mBlurredVarianceTarget = mMeanBlur->getMidTarget();
  mVarianceBlur->resize(half);
  mVarianceMidTarget = mVarianceBlur->getMidTarget();
  for (shared_ref<RHIRenderTarget>* target : {&mVarianceTarget, &mMeanTarget}) {
    if (*target) {
      (*target)->resize(half.width, half.height);
    } else {
      *target = device.newRenderTargetWithDescriptor(half.width, half.height, kPixelFormatRGBA8888);
    }
    // An allocation failure returns before mTargetSize is updated, so the next draw tries the
    // resize again.
    if (!*target) return;
  }
  if (!mBlurredVarianceTarget) return;
  mTargetSize = size;
  mVariancePass->setTexture(mMeanTarget->getTargetTexture2D(), 1);
  setTexture(mMeanTarget->getTargetTexture2D(), 1);
  setTexture(mBlurredVarianceTarget->getTargetTexture2D(), 2);
  // Offsets are one texel of the full-size frame, e.g. 1/720 for a width of 720.
  setUniform(UniformUnit("widthOffset", 1.0f / static_cast<float>(size.width), 0, 0));
  setUniform(UniformUnit("heightOffset", 1.0f / static_cast<float>(size.height), 0, 0));
}

void SkinBuffingComponent::draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) {
  if (!mEngine) return;
  resize(SSize{mEngine->getWindowWidth(), mEngine->getWindowHeight(), 0});
  shared_ref<RHITexture2D> input = getTexture(0);
  // A missing target means resize did not finish; the step then draws nothing into target.
  if (!input || !mMeanTarget || !mVarianceTarget || !mBlurredVarianceTarget) return;
  const Mat4 identity;
  mMeanBlur->setTexture(input, 0);
  mVariancePass->setTexture(input, 0);
  // Order matters: the variance pass reads the mean target on unit 1, so the mean is drawn first,
  // and the variance blur then reads the variance target.
  mMeanBlur->draw(mMeanTarget, identity);
  mVariancePass->draw(mVarianceTarget, identity);
  mVarianceBlur->setTexture(mVarianceTarget->getTargetTexture2D(), 0);
  mVarianceBlur->draw(mBlurredVarianceTarget, identity);
  SpriteComponent::draw(target, mvp);
}

}  // namespace FennoBeauty
