#pragma once
// Groups a chain's enabled steps into passes: a lookup-table step that follows a step whose pass can
// take it runs inside that pass (FoldedColorTables.h), so whitening, the colour filter and rosy tone
// cost no full-size pass of their own after the smoothing blend or after one another. Keeps one
// pipeline per head shader and number of tables, built on first use.
#include <map>
#include <utility>
#include <vector>

#include "component/FoldedColorTables.h"
#include "component/RenderComponent.h"

namespace FennoBeauty {

class ColorTableComponent;

class ColorTableFolder {
 public:
  struct Pass {
    shared_ref<SpriteComponent> step;
    const FoldedColorTables* fold = nullptr;  // null: the step draws alone
  };

  // The passes of `enabled`, in order; valid until the next plan or release. Without `fold`, or where
  // a folded pipeline cannot be built, every step has a pass of its own.
  const std::vector<Pass>& plan(const std::vector<shared_ref<SpriteComponent>>& enabled, RHIDevice& device,
                                bool fold);
  // Lets go of the steps and tables of the last plan.
  void release();

 private:
  struct Group {
    shared_ref<SpriteComponent> head;
    std::vector<ColorTableComponent*> tables;
  };
  // Whether the group's pass can take one more table.
  static bool canTake(const Group& group);
  void group(const std::vector<shared_ref<SpriteComponent>>& enabled, bool fold);
  // The fold of a group in slot `slot`, or null when its pipeline cannot be built.
  const FoldedColorTables* foldFor(const Group& group, size_t slot, RHIDevice& device);

  std::vector<Group> mGroups;
  std::vector<Pass> mPasses;
  std::vector<FoldedColorTables> mFolds;
  std::map<std::pair<const FoldableColor*, size_t>, shared_ref<RHIRenderPipelineState>> mStates;
  shared_ref<RHITexture2D> mByteRamp;
};

}  // namespace FennoBeauty
