#pragma once
// The four landmark-driven features: eye brightening, nasolabial folds, eye pouches (puffiness) and
// teeth whitening. Each owns its landmark lists and triangle table; the shared hand-shake
// references are kept for the coordinating component and not used here.
#include <condition_variable>
#include <mutex>
#include <string>

#include "component/face/AdBeautyBaseComponent.h"

namespace FennoBeauty {

class FaceFeatureComponent : public AdBeautyBaseComponent {
 public:
  FaceFeatureComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready)
      : mMutex(mutex), mCondition(condition), mReady(ready) {}

 protected:
  std::mutex& mMutex;
  std::condition_variable& mCondition;
  bool& mReady;
};

class BrightEyesComponent : public FaceFeatureComponent {
  FB_DECLARE_CLASS(BrightEyesComponent, AdBeautyBaseComponent)

 public:
  BrightEyesComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready);
  void onEngine() override;
  void setFactor(bool on, float strength) override;
};

class NasolabialComponent : public FaceFeatureComponent {
  FB_DECLARE_CLASS(NasolabialComponent, AdBeautyBaseComponent)

 public:
  NasolabialComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready);
  void onEngine() override;

 protected:
  float factorScale() const override { return 1.3f; }
};

class PuffinessComponent : public FaceFeatureComponent {
  FB_DECLARE_CLASS(PuffinessComponent, AdBeautyBaseComponent)

 public:
  PuffinessComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready);
  void onEngine() override;
};

class TeethWhitenComponent : public FaceFeatureComponent {
  FB_DECLARE_CLASS(TeethWhitenComponent, AdBeautyBaseComponent)

 public:
  TeethWhitenComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready, std::string& resPath);
  void onEngine() override;
  // Each landmark with a partner is pulled 6.5 % of the way towards it.
  void getVertexCoord(const int32_t* landmarks, int32_t count, std::vector<float>& out, int32_t face) override;
  void getTextureCoord(const int32_t* landmarks, int32_t count, std::vector<float>& out, int32_t face) override;

 private:
  // The point used for a landmark (after the pull towards its partner).
  void pointOf(int32_t landmark, int32_t face, float& x, float& y) const;
  std::string mResPath;
};

}  // namespace FennoBeauty
