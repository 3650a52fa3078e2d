/*
 * Runs the filter chain. draw sorts the steps, keeps the enabled ones and passes the chain's input
 * to the first of them. ColorTableFolder then groups the steps into passes, and genRenderTarget
 * builds the targets and links each pass's input to the previous pass's output. Intermediate
 * passes alternate between two ping-pong targets and the last writes the output target. Folded
 * tables are attached to a step only while its pass draws, and the folder releases its plan after
 * every draw.
 */
#include "component/RenderChainComponent.h"

#include <algorithm>

#include "Engine.h"
#include "Logging.h"
#include "component/RGB2I420Component.h"

namespace FennoBeauty {

RenderChainComponent::~RenderChainComponent() {
  mFirstStep = nullptr;
  mOutRenderTarget = nullptr;
  mAddedComponents.clear();
  mRenderSteps.clear();
  mRenderTargets.clear();
}

void RenderChainComponent::addRenderStep(const shared_ref<SpriteComponent>& step) {
  if (!step) return;
  // Only marks the order dirty; sorting waits for the next draw.
  mRenderSteps.push_back(step);
  mStepsDirty = true;
}

// Searches in current order, which may still be unsorted until the next draw.
shared_ref<SpriteComponent> RenderChainComponent::getRenderStepByOrder(int order) const {
  for (const shared_ref<SpriteComponent>& step : mRenderSteps) {
    if (step->getOrder() == order) return step;
  }
  return nullptr;
}

shared_ref<SpriteComponent> RenderChainComponent::getFirstRenderStep() {
  for (const shared_ref<SpriteComponent>& step : mRenderSteps) {
    if (step->isEnabled()) return step;
  }
  return nullptr;
}

shared_ref<SpriteComponent> RenderChainComponent::getLastRenderStep() {
  for (auto it = mRenderSteps.rbegin(); it != mRenderSteps.rend(); ++it) {
    if ((*it)->isEnabled()) return *it;
  }
  return nullptr;
}

std::vector<shared_ref<SpriteComponent>> RenderChainComponent::getEnabledSteps() const {
  std::vector<shared_ref<SpriteComponent>> enabled;
  for (const shared_ref<SpriteComponent>& step : mRenderSteps) {
    if (step->isEnabled()) enabled.push_back(step);
  }
  return enabled;
}

void RenderChainComponent::setTexture(const shared_ref<RHITexture2D>& texture, uint8_t unit) {
  // Makes the next draw forward every unit to the first enabled step.
  mTexturesDirty = true;
  SpriteComponent::setTexture(texture, unit);
}

void RenderChainComponent::resize(const SSize& size) {
  // The same size is a no-op, so targets survive repeated calls.
  if (size.width == mTargetSize.width && size.height == mTargetSize.height) return;
  mTargetSize = size;
  setRect(Rect(0, 0, static_cast<float>(size.width), static_cast<float>(size.height)));
  mRenderTargets.clear();
  mOutRenderTarget = nullptr;
  // Every step, enabled or not, takes the new rect so it can be enabled later without a resize.
  for (const shared_ref<SpriteComponent>& step : mRenderSteps) step->setRect(mRect);
}

void RenderChainComponent::sortSteps() {
  if (!mStepsDirty || mRenderSteps.empty()) return;
  // Stable: steps of equal order keep the order they were added in.
  std::stable_sort(mRenderSteps.begin(), mRenderSteps.end(),
                   [](const shared_ref<SpriteComponent>& a, const shared_ref<SpriteComponent>& b) {
                     return a->getOrder() < b->getOrder();
                   });
  mStepsDirty = false;
}

bool RenderChainComponent::genRenderTarget(const std::vector<shared_ref<SpriteComponent>>& steps,
                                           const SSize& size) {
  if (steps.empty() || size.width == 0 || size.height == 0 || !mEngine || !mEngine->getDevice()) return false;
  RHIDevice& device = *mEngine->getDevice();
  // One pass needs no intermediate target, two need one, three or more need two. The list only
  // grows, so targets beyond the count needed are kept.
  const size_t needed = steps.size() < 2 ? 0 : steps.size() == 2 ? 1 : 2;
  while (mRenderTargets.size() < needed) {
    shared_ref<RHIRenderTarget> target =
        device.newRenderTargetWithDescriptor(size.width, size.height, kPixelFormatRGBA8888);
    if (!target) return false;
    mRenderTargets.push_back(target);
  }
  // The output target follows the packing step: it comes, goes or the frame type changes at an
  // unchanged size, and the target is rebuilt to the shape the last step writes.
  const SSize expected = findRenderStep<RGB2I420Component>()
                             ? RGB2I420Component::packedTargetSize(size.width, size.height)
                             : size;
  // Example: at 1280x720 with the packer the output must be 320x1080, so a 1280x720 output target
  // left from before is rebuilt.
  if (mOutRenderTarget) {
    shared_ref<RHITexture2D> texture = mOutRenderTarget->getTargetTexture2D();
    if (!texture || texture->getDescriptor().width != expected.width ||
        texture->getDescriptor().height != expected.height) {
      mOutRenderTarget = nullptr;
    }
  }
  if (!mOutRenderTarget) {
    mOutRenderTarget = device.newRenderTargetWithDescriptor(expected.width, expected.height, kPixelFormatRGBA8888);
    if (!mOutRenderTarget) return false;
  }
  for (size_t i = 1; i < steps.size(); ++i) {
    // Pass i writes target i&1, so pass i+1 reads (i+1)&1: pass 1 reads target 0, pass 2 reads
    // target 1. Pass 0 keeps the chain's input.
    steps[i]->setTexture(mRenderTargets[(i + 1) & 1]->getTargetTexture2D(), 0);
  }
  return true;
}

void RenderChainComponent::updateFirstTexture() {
  shared_ref<SpriteComponent> first = getFirstRenderStep();
  if (!first) return;
  // A change of the first enabled step, for example one being disabled, also moves the inputs
  // over.
  if (mTexturesDirty || !(first == mFirstStep)) {
    mFirstStep = first;
    for (auto& [unit, slot] : mTextureUnits) first->setTexture(slot.texture, unit);
    mTexturesDirty = false;
  }
}

void RenderChainComponent::draw(shared_ref<RHIRenderTarget>, const Mat4&) {
  if (mRenderSteps.empty()) return;
  sortSteps();
  const std::vector<shared_ref<SpriteComponent>> enabled = getEnabledSteps();
  if (enabled.empty()) return;
  if (SpriteComponent::getTexture(0)) {
    updateFirstTexture();
  } else {
    shared_ref<SpriteComponent> first = getFirstRenderStep();
    if (!first) return;
    // The chain's input is what its first step reads; the chain's size follows it until a resize.
    shared_ref<RHITexture2D> input = first->getTexture(0);
    // Restores the rect saved before setTexture once resize has set a size, so the input only sets
    // the size before the first resize.
    const Rect rect = mRect;
    SpriteComponent::setTexture(input, 0);
    if (mTargetSize.width != 0 && mTargetSize.height != 0) mRect = rect;
    mFirstStep = first;
    mTexturesDirty = false;
  }
  SSize size = mTargetSize;
  // Before any resize, the size comes from the rect.
  if (size.width == 0 || size.height == 0) {
    size = SSize{static_cast<uint32_t>(mRect.size.width), static_cast<uint32_t>(mRect.size.height), 0};
  }
  if (!mEngine || !mEngine->getDevice()) return;
  const std::vector<ColorTableFolder::Pass>& passes = mFolder.plan(enabled, *mEngine->getDevice(), mFoldColorTables);
  mPassSteps.clear();
  for (const ColorTableFolder::Pass& pass : passes) mPassSteps.push_back(pass.step);
  if (genRenderTarget(mPassSteps, size)) {
    const size_t n = passes.size();
    // Every pass but the last alternates targets, matching the inputs linked in genRenderTarget.
    for (size_t i = 0; i + 1 < n; ++i) drawPass(passes[i], mRenderTargets[i & 1]);
    drawPass(passes[n - 1], mOutRenderTarget);
    // Updated only when targets were built; a failed draw keeps the previous count.
    mLastPassCount = n;
  }
  mPassSteps.clear();
  // The plan is released after each draw, so the next draw plans again from the steps enabled
  // then.
  mFolder.release();
}

void RenderChainComponent::drawPass(const ColorTableFolder::Pass& pass, const shared_ref<RHIRenderTarget>& target) {
  // The fold is attached only for this draw, so the step draws unfolded anywhere else.
  pass.step->setFoldedColorTables(pass.fold);
  pass.step->draw(target, Mat4());
  pass.step->setFoldedColorTables(nullptr);
}

shared_ref<RHITexture2D> RenderChainComponent::getOutTexture2D() const {
  return mOutRenderTarget ? mOutRenderTarget->getTargetTexture2D() : nullptr;
}

int RenderChainComponent::getOutputTextureID() {
  shared_ref<RHITexture2D> texture = getOutTexture2D();
  if (!texture) return -1;
  int id = 0;
  void* extra = nullptr;
  texture->getTexID(id, extra);
  // The last name handed out is also kept in mOutTextureId.
  mOutTextureId = static_cast<uint32_t>(id);
  return id;
}

}  // namespace FennoBeauty
