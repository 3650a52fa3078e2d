#pragma once
// The ordered chain of filter steps. Steps are sorted stably by order; every enabled step but the
// last draws into one of two ping-pong targets and the next one reads it; the last enabled step
// draws into the output target, which the controller publishes or reads back. The output target is
// packed (a quarter wide, 1.5 times high) while an RGB2I420Component is registered, full size
// otherwise, and is rebuilt whenever its expected size changes. Lookup-table steps run inside the
// pass of the step before them where that pass can take them (ColorTableFolder); the targets are
// then assigned by pass, not by step.
#include <vector>

#include "component/ColorTableFolder.h"
#include "component/RenderComponent.h"

namespace FennoBeauty {

class RenderChainComponent : public SpriteComponent {
  FB_DECLARE_CLASS(RenderChainComponent, SpriteComponent)

 public:
  RenderChainComponent() = default;
  ~RenderChainComponent() override;

  void addRenderStep(const shared_ref<SpriteComponent>& step);
  // Removes the first registered step that derives from T; nothing when there is none.
  template <class T>
  void removeRenderStep() {
    for (auto it = mRenderSteps.begin(); it != mRenderSteps.end(); ++it) {
      if (Object::isDerivedFrom(it->get(), T::getClassIdStatic())) {
        mRenderSteps.erase(it);
        mStepsDirty = true;
        return;
      }
    }
  }
  // The first registered step that derives from T, or null.
  template <class T>
  shared_ref<T> findRenderStep() const {
    for (const shared_ref<SpriteComponent>& step : mRenderSteps) {
      if (Object::isDerivedFrom(step.get(), T::getClassIdStatic())) return static_ref_cast<T>(step);
    }
    return nullptr;
  }
  shared_ref<SpriteComponent> getRenderStepByOrder(int order) const;
  virtual shared_ref<SpriteComponent> getFirstRenderStep();
  virtual shared_ref<SpriteComponent> getLastRenderStep();
  std::vector<shared_ref<SpriteComponent>> getEnabledSteps() const;
  size_t getStepSize() const { return mRenderSteps.size(); }
  const std::vector<shared_ref<SpriteComponent>>& getRenderSteps() const { return mRenderSteps; }
  void add(const shared_ref<SpriteComponent>& component) { mAddedComponents.push_back(component); }

  void setTexture(const shared_ref<RHITexture2D>& texture, uint8_t unit) override;
  shared_ref<RHITexture2D>& getTexture(uint8_t unit) override { return SpriteComponent::getTexture(unit); }
  // A new size releases every target; the next draw builds them again.
  void resize(const SSize& size);
  // Runs the chain; the target and matrix given are not used.
  void draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) override;
  shared_ref<RHITexture2D> getOutTexture2D() const;
  // GL name of the output texture, -1 without output target.
  int getOutputTextureID();
  size_t getRenderTargetCount() const { return mRenderTargets.size(); }
  // Whether lookup-table steps fold into the pass before them (on by default; the output is the
  // same either way, tests compare the two).
  void setFoldColorTables(bool fold) { mFoldColorTables = fold; }
  // Passes the last draw ran (a step with the tables folded into it counts once).
  size_t getLastPassCount() const { return mLastPassCount; }

 private:
  void sortSteps();
  bool genRenderTarget(const std::vector<shared_ref<SpriteComponent>>& steps, const SSize& size);
  void updateFirstTexture();
  void drawPass(const ColorTableFolder::Pass& pass, const shared_ref<RHIRenderTarget>& target);

  std::vector<shared_ref<RHIRenderTarget>> mRenderTargets;
  std::vector<shared_ref<SpriteComponent>> mRenderSteps;
  std::vector<shared_ref<SpriteComponent>> mAddedComponents;
  shared_ref<RHIRenderTarget> mOutRenderTarget;
  shared_ref<SpriteComponent> mFirstStep;
  bool mStepsDirty = true;
  bool mTexturesDirty = true;
  SSize mTargetSize;
  uint32_t mOutTextureId = 0;
  bool mFoldColorTables = true;
  size_t mLastPassCount = 0;
  ColorTableFolder mFolder;
  std::vector<shared_ref<SpriteComponent>> mPassSteps;  // the step of each pass, during a draw
};

}  // namespace FennoBeauty
