/*
 * Runs four feature components over a frame once face points are ready. The mutex, condition
 * variable and ready flag are held by reference and passed on to each feature; draw waits on them
 * for the flag, then clears it. Before the features run, draw copies the frame into the target.
 * When the nasolabial or puffiness factor is set, it also prepares a half-size blurred frame and a
 * blurred variance image, which resize binds to those two features on units 1 and 2.
 */
#include "component/face/AdvanceBeautyComponent.h"

#include <algorithm>
#include <cstring>

#include "Engine.h"
#include "Logging.h"
#include "component/Shaders.h"

namespace FennoBeauty {

AdvanceBeautyComponent::AdvanceBeautyComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready,
                                               std::string& resPath)
    : mMutex(mutex), mCondition(condition), mReady(ready), mResPath(resPath) {}

void AdvanceBeautyComponent::onEngine() {
  if (!mEngine) return;
  mInputBlur = mEngine->make_ref<GussianBlurComponent>();
  mVariancePass = mEngine->make_ref<SpriteComponent>();
  mVarianceBlur = mEngine->make_ref<GussianBlurComponent>();
  mCopyPass = mEngine->make_ref<SpriteComponent>();
  RHIRenderPipelineDescriptor variance;
  variance.vertex = Shaders::f_TexturePositionMVP_vert;
  variance.fragment = Shaders::f_BeautyMeanFilter_frag;
  mVariancePass->setRenderPipelineDescriptor(variance);
  // Features are made only once, so a repeated onEngine keeps their factors and points.
  if (!mEyes) mEyes = mEngine->make_ref<BrightEyesComponent>(mMutex, mCondition, mReady);
  if (!mNasolabial) mNasolabial = mEngine->make_ref<NasolabialComponent>(mMutex, mCondition, mReady);
  if (!mPuffiness) mPuffiness = mEngine->make_ref<PuffinessComponent>(mMutex, mCondition, mReady);
  if (!mTeeth) mTeeth = mEngine->make_ref<TeethWhitenComponent>(mMutex, mCondition, mReady, mResPath);
}

void AdvanceBeautyComponent::setFactor(const void* values, int count) {
  if (!values || count < 1) return;
  // Up to four floats in the order eyes, nasolabial, puffiness, teeth; with count 2 the last two
  // keep their previous values.
  std::memcpy(mFactors.data(), values, sizeof(float) * static_cast<size_t>(std::min(count, 4)));
  // Before onEngine the factors are only stored; draw still reads them to decide which features
  // run.
  if (!mEyes || !mNasolabial || !mPuffiness || !mTeeth) return;
  mEyes->setFactor(true, mFactors[0]);
  mNasolabial->setFactor(true, mFactors[1]);
  mPuffiness->setFactor(true, mFactors[2]);
  mTeeth->setFactor(true, mFactors[3]);
}

void AdvanceBeautyComponent::setFacePoints(const std::vector<std::vector<float>>& points) {
  mFacePoints = points;
  for (AdBeautyBaseComponent* feature : std::initializer_list<AdBeautyBaseComponent*>{
           mEyes.get(), mNasolabial.get(), mPuffiness.get(), mTeeth.get()}) {
    if (feature) feature->setFacePoints(points);
  }
}

void AdvanceBeautyComponent::resize(const SSize& size) {
  if (size.width == mTargetSize.width && size.height == mTargetSize.height) return;
  if (!mEngine || !mEngine->getDevice() || !mInputBlur || !mVarianceBlur) return;
  mTargetSize = size;
  // Half size, at least 1 per side: 1280 × 720 gives 640 × 360.
  const SSize half{std::max(size.width / 2, 1u), std::max(size.height / 2, 1u), 0};
  mInputBlur->resize(half);
  mBlurredVarianceTarget = mInputBlur->getMidTarget();
  mVarianceBlur->resize(half);
  mVarianceMidTarget = mVarianceBlur->getMidTarget();
  for (shared_ref<RHIRenderTarget>* target : {&mVarianceTarget, &mBlurredInputTarget}) {
    if (*target) {
      (*target)->resize(half.width, half.height);
    } else {
      *target = mEngine->getDevice()->newRenderTargetWithDescriptor(half.width, half.height, kPixelFormatRGBA8888);
    }
    if (!*target) return;
  }
  if (!mBlurredVarianceTarget) return;
  mVariancePass->setTexture(mBlurredInputTarget->getTargetTexture2D(), 1);
  for (AdBeautyBaseComponent* feature : std::initializer_list<AdBeautyBaseComponent*>{mPuffiness.get(),
                                                                                      mNasolabial.get()}) {
    // Unit 1 gets the blurred frame and unit 2 the blurred variance; the offsets are one texel of
    // the full-size frame.
    feature->setTexture(mBlurredInputTarget->getTargetTexture2D(), 1);
    feature->setTexture(mBlurredVarianceTarget->getTargetTexture2D(), 2);
    feature->setUniform(UniformUnit("widthOffset", 1.0f / static_cast<float>(size.width), 1, 1));
    feature->setUniform(UniformUnit("heightOffset", 1.0f / static_cast<float>(size.height), 2, 1));
  }
}

void AdvanceBeautyComponent::draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) {
  shared_ref<RHITexture2D> frame = getTexture(0);
  mLastDrawUsedFaces = false;
  if (!frame || !target || !mEngine) return;
  // The features draw over the frame: put it into the target first.
  mCopyPass->setTexture(frame, 0);
  mCopyPass->draw(target, Mat4());
  bool ready = false;
  {
    std::unique_lock<std::mutex> lock(mMutex);
    // Waits at most mWaitTimeout for the flag; on timeout the target keeps the plain copy and the
    // flag is left as it was.
    ready = mCondition.wait_for(lock, mWaitTimeout, [this] { return mReady; });
  }
  if (!ready) {
    FB_LOGE("[%p] AdvanceBeautyComponent face points not ready in %lld ms", static_cast<void*>(this),
            static_cast<long long>(mWaitTimeout.count()));
    return;
  }
  if (!mFacePoints.empty()) {
    const Mat4 identity;
    // The blur passes feed only the nasolabial and puffiness features, so they are skipped when
    // both factors are zero.
    if (static_cast<double>(mFactors[1]) > 1e-6 || static_cast<double>(mFactors[2]) > 1e-6) {
      resize(SSize{mEngine->getWindowWidth(), mEngine->getWindowHeight(), 0});
      if (mBlurredInputTarget && mVarianceTarget && mBlurredVarianceTarget) {
        mInputBlur->setTexture(frame, 0);
        mVariancePass->setTexture(frame, 0);
        mInputBlur->draw(mBlurredInputTarget, identity);
        mVariancePass->draw(mVarianceTarget, identity);
        mVarianceBlur->setTexture(mVarianceTarget->getTargetTexture2D(), 0);
        mVarianceBlur->draw(mBlurredVarianceTarget, identity);
      }
    }
    AdBeautyBaseComponent* features[4] = {mEyes.get(), mNasolabial.get(), mPuffiness.get(), mTeeth.get()};
    for (int i = 0; i < 4; ++i) {
      // Each feature runs only with a factor above 1e-6, in the fixed order eyes, nasolabial,
      // puffiness, teeth.
      if (!features[i] || static_cast<double>(mFactors[static_cast<size_t>(i)]) <= 1e-6) continue;
      features[i]->setTexture(frame, 0);
      features[i]->draw(target, mvp);
    }
    mLastDrawUsedFaces = true;
  }
  std::lock_guard<std::mutex> lock(mMutex);
  // Clearing the flag, even when there were no face points, makes the next draw wait for fresh
  // points.
  mReady = false;
}

}  // namespace FennoBeauty
