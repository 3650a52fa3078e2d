#pragma once
// Draws a run of adjacent lookup-table steps in one pass. Each table is applied to the result of
// the one before, rounded to 8 bits per channel in between exactly as a target between two
// separate passes would store it, so the picture is the one the steps give drawn one by one; the
// chain saves a render pass (and the driver a flush) per table folded in.
#include <string>
#include <vector>

#include "component/RenderComponent.h"

namespace FennoBeauty {

class ColorTableComponent;

class ColorTableSeriesComponent : public SpriteComponent {
  FB_DECLARE_CLASS(ColorTableSeriesComponent, SpriteComponent)

 public:
  // Tables on units 1..kMaxTables, the input on unit 0: the four units the programs bind.
  static constexpr size_t kMaxTables = 3;

  // Whether `step` can be folded into a series: a lookup-table step whose table (and with it its
  // program) loaded.
  static bool canJoin(const SpriteComponent& step);
  // Fragment shader that applies `count` tables in turn.
  static std::string fragmentShader(size_t count);

  // Takes the tables and strengths of `steps` (2..kMaxTables steps that can join, in drawing order)
  // and picks the program for their number.
  bool setSteps(const std::vector<ColorTableComponent*>& steps);

 private:
  shared_ref<RHIRenderPipelineState> stateFor(size_t count);

  std::vector<shared_ref<RHIRenderPipelineState>> mStates;  // by number of tables, built on first use
};

}  // namespace FennoBeauty
