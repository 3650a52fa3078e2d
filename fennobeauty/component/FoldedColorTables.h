#pragma once
// Lookup-table steps drawn inside the pass of the step before them. Each table step is a function of
// its input pixel alone, so it can run in the same fragment as the step that produced that pixel,
// sparing a full-size pass. The folded pass gives the same bytes as the separate passes: where a
// step used to store its result in an 8-bit target, the folded shader rounds the colour exactly as
// that target did (`storedAsByte`), and every table step then reads what it would have sampled.
#include <string>
#include <vector>

#include "rhi/RHIDevice.h"

namespace FennoBeauty {

// The colour of a step's pass in GLSL: declarations (uniforms, functions) that follow the shared
// prelude of "v_texCoord", "ShadeTex0" and "ShadeTex1", and the expression of the colour.
struct FoldableColor {
  const char* declarations;
  const char* color;
};

// What a pass adds for its folded tables during one draw: the pipeline that computes the step's own
// colour and then each table in turn, the byte ramp (unit kRampUnit), the tables (table k on texture
// unit kFirstUnit + k, up to unit 7) and their strengths ("uniAlpha" followed by the unit number).
struct FoldedColorTables {
  static constexpr unsigned kRampUnit = 3;
  static constexpr unsigned kFirstUnit = 4;
  static constexpr size_t kMaxTables = 4;

  shared_ref<RHIRenderPipelineState> state;
  shared_ref<RHITexture2D> byteRamp;
  std::vector<shared_ref<RHITexture2D>> tables;
  shared_ref<RHIUniformBuffer> strengths;
};

// Fragment shader of a pass computing `head` and then `tables` lookup tables.
std::string foldedColorTablesShader(const FoldableColor& head, size_t tables);

// The 256 x 1 RGBA texture whose texel n holds n in every channel: sampled at a texel's centre it
// gives what the GPU returns for a stored byte n.
shared_ref<RHITexture2D> newByteRamp(RHIDevice& device);

}  // namespace FennoBeauty
