/*
 * Plans the passes of a chain. group merges each foldable lookup-table step into the preceding
 * group. foldFor fills a per-slot FoldedColorTables with a cached pipeline, the shared byte ramp
 * and the tables' strengths. plan turns the groups into the pass list.
 */
#include "component/ColorTableFolder.h"

#include <string>

#include "component/Shaders.h"
#include "component/SkinLutComponents.h"

namespace FennoBeauty {

namespace {
constexpr size_t kMaxTables = FoldedColorTables::kMaxTables;

const std::string& strengthName(size_t k) {
  static const std::string names[kMaxTables] = {"uniAlpha4", "uniAlpha5", "uniAlpha6", "uniAlpha7"};
  return names[k];
}
}  // namespace

bool ColorTableFolder::canTake(const Group& group) {
  return group.tables.size() < kMaxTables && group.head->isQuadMode() && group.head->foldableColor() != nullptr;
}

void ColorTableFolder::group(const std::vector<shared_ref<SpriteComponent>>& enabled, bool fold) {
  // Sized for one group per step, the most possible, then trimmed to the groups actually made.
  mGroups.resize(enabled.size());
  size_t count = 0;
  for (const shared_ref<SpriteComponent>& step : enabled) {
    auto* table = fold ? dynamic_cast<ColorTableComponent*>(step.get()) : nullptr;
    // A table joins only with folding on, a previous group present, that group able to take more,
    // and the table agreeing; steps A, T1, T2 with both tables joining give one group headed by A
    // holding T1 and T2.
    if (table && count > 0 && canTake(mGroups[count - 1]) && table->foldsIntoPreviousPass()) {
      mGroups[count - 1].tables.push_back(table);
      continue;
    }
    mGroups[count].head = step;
    mGroups[count].tables.clear();
    ++count;
  }
  mGroups.resize(count);
}

const FoldedColorTables* ColorTableFolder::foldFor(const Group& group, size_t slot, RHIDevice& device) {
  const FoldableColor* head = group.head->foldableColor();
  // One pipeline per head colour and table count. A failed build leaves a null entry, which is
  // retried on the next plan.
  shared_ref<RHIRenderPipelineState>& state = mStates[{head, group.tables.size()}];
  if (!state) {
    RHIRenderPipelineDescriptor desc;
    desc.vertex = Shaders::f_TexturePositionMVP_vert;
    desc.fragment = foldedColorTablesShader(*head, group.tables.size());
    state = device.newRenderPipelineStateWithDescriptor(desc);
    if (!state) return nullptr;
  }
  if (!mByteRamp) mByteRamp = newByteRamp(device);
  FoldedColorTables& fold = mFolds[slot];
  fold.state = state;
  fold.byteRamp = mByteRamp;
  // Created once per slot and kept across plans.
  if (!fold.strengths) fold.strengths = device.newUniformBuffer();
  if (!fold.strengths || !fold.byteRamp) return nullptr;
  fold.tables.clear();
  for (size_t k = 0; k < group.tables.size(); ++k) {
    ColorTableComponent* table = group.tables[k];
    fold.tables.push_back(table->getTexture(1));
    // Table k's strength goes to uniAlpha(4 + k), e.g. the second table sets uniAlpha5.
    fold.strengths->addUnit(UniformUnit(strengthName(k), table->getStrength(), 0, 0));
  }
  return &fold;
}

const std::vector<ColorTableFolder::Pass>& ColorTableFolder::plan(
    const std::vector<shared_ref<SpriteComponent>>& enabled, RHIDevice& device, bool fold) {
  group(enabled, fold);
  // Slots only grow, and they grow before any fold pointer is taken, so the pointers in mPasses
  // stay valid until the next plan.
  if (mFolds.size() < mGroups.size()) mFolds.resize(mGroups.size());
  mPasses.clear();
  for (size_t i = 0; i < mGroups.size(); ++i) {
    const Group& g = mGroups[i];
    const FoldedColorTables* folded = g.tables.empty() ? nullptr : foldFor(g, i, device);
    mPasses.push_back(Pass{g.head, folded});
    if (folded || g.tables.empty()) continue;
    // If the fold could not be built, the head and each of its tables draw alone, in their
    // original order.
    for (ColorTableComponent* table : g.tables) mPasses.push_back(Pass{shared_ref<SpriteComponent>(table), nullptr});
  }
  return mPasses;
}

void ColorTableFolder::release() {
  mGroups.clear();
  mPasses.clear();
  // Pipelines, strengths buffers and the byte ramp are kept for later plans; only the table
  // textures are dropped.
  for (FoldedColorTables& fold : mFolds) fold.tables.clear();
}

}  // namespace FennoBeauty
