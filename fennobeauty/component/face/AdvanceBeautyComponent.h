#pragma once
// Coordinates the face-landmark features: waits (with a time limit) for the landmark producer's
// hand-shake, copies the frame into the target, prepares the half-size blurred input and blurred
// variance for the nasolabial and puffiness passes, then draws each feature whose strength is above
// 1e-6 over the frame. The producer calls setFacePoints and setFactor, then sets the shared flag
// under the shared mutex and notifies the condition variable.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "component/MeanBlurComponent.h"
#include "component/face/FaceFeatureComponents.h"

namespace FennoBeauty {

class AdvanceBeautyComponent : public SpriteComponent {
  FB_DECLARE_CLASS(AdvanceBeautyComponent, SpriteComponent)

 public:
  AdvanceBeautyComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready, std::string& resPath);
  ~AdvanceBeautyComponent() override = default;

  void onEngine() override;
  // Up to four strengths: eyes, nasolabial folds, puffiness, teeth.
  void setFactor(const void* values, int count);
  void setFacePoints(const std::vector<std::vector<float>>& points);
  void resize(const SSize& size);
  void draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) override;
  std::string getResPath() const { return mResPath; }
  // Longest wait for the producer's flag; without it the frame passes through unchanged.
  void setWaitTimeout(std::chrono::milliseconds timeout) { mWaitTimeout = timeout; }
  // True when the last draw drew the features (the flag came in time).
  bool lastDrawUsedFaces() const { return mLastDrawUsedFaces; }

  BrightEyesComponent* eyes() const { return mEyes.get(); }
  NasolabialComponent* nasolabial() const { return mNasolabial.get(); }
  PuffinessComponent* puffiness() const { return mPuffiness.get(); }
  TeethWhitenComponent* teeth() const { return mTeeth.get(); }
  const std::vector<float>& getFactors() const { return mFactors; }

 private:
  shared_ref<BrightEyesComponent> mEyes;
  shared_ref<PuffinessComponent> mPuffiness;
  shared_ref<NasolabialComponent> mNasolabial;
  shared_ref<TeethWhitenComponent> mTeeth;
  shared_ref<GussianBlurComponent> mInputBlur;
  shared_ref<SpriteComponent> mVariancePass;
  shared_ref<GussianBlurComponent> mVarianceBlur;
  shared_ref<SpriteComponent> mCopyPass;
  shared_ref<RHIRenderTarget> mBlurredVarianceTarget;
  shared_ref<RHIRenderTarget> mBlurredInputTarget;
  shared_ref<RHIRenderTarget> mVarianceMidTarget;
  shared_ref<RHIRenderTarget> mVarianceTarget;
  SSize mTargetSize;
  std::mutex& mMutex;
  std::condition_variable& mCondition;
  bool& mReady;
  std::vector<float> mFactors = std::vector<float>(4, 0.0f);
  std::string mResPath;
  std::vector<std::vector<float>> mFacePoints;
  std::chrono::milliseconds mWaitTimeout{200};
  bool mLastDrawUsedFaces = false;
};

}  // namespace FennoBeauty
