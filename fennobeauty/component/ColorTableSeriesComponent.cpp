/*
 * Builds and caches one fragment program per table count and binds the steps' tables and strengths
 * for a single-pass series. stateFor compiles the text from fragmentShader on first use of a
 * count. setSteps selects that program and sets texture units 1..n with uniAlpha1..n.
 */
#include "component/ColorTableSeriesComponent.h"

#include "Engine.h"
#include "component/Shaders.h"
#include "component/SkinLutComponents.h"

namespace FennoBeauty {

bool ColorTableSeriesComponent::canJoin(const SpriteComponent& step) {
  const auto* table = dynamic_cast<const ColorTableComponent*>(&step);
  return table && table->tableLoaded();
}

std::string ColorTableSeriesComponent::fragmentShader(size_t count) {
  std::string source = "precision highp float;\nvarying vec2 v_texCoord;\nuniform sampler2D ShadeTex0;\n";
  for (size_t n = 1; n <= count; ++n) {
    source += "uniform sampler2D ShadeTex" + std::to_string(n) + ";\nuniform float uniAlpha" + std::to_string(n) + ";\n";
  }
  source += Shaders::kColorTableLookupFunctions;
  source += "void main() {\n  vec4 c = texture2D(ShadeTex0, v_texCoord);\n  vec3 rgb = c.rgb;\n";
  // For count 2, main applies table 1, rounds through storedColor, then applies table 2; the
  // input's alpha passes through unchanged.
  for (size_t n = 1; n <= count; ++n) {
    const std::string unit = std::to_string(n);
    if (n > 1) source += "  rgb = storedColor(rgb);\n";
    source += "  rgb = applyColorTable(ShadeTex" + unit + ", rgb, uniAlpha" + unit + ");\n";
  }
  source += "  gl_FragColor = vec4(rgb, c.a);\n}\n";
  return source;
}

shared_ref<RHIRenderPipelineState> ColorTableSeriesComponent::stateFor(size_t count) {
  // Indexed directly by count. A failed build, or a missing engine or device, leaves the slot
  // null, so the build is retried on the next call.
  if (mStates.size() <= count) mStates.resize(count + 1);
  shared_ref<RHIRenderPipelineState>& state = mStates[count];
  if (!state && mEngine && mEngine->getDevice()) {
    const std::string fragment = fragmentShader(count);
    RHIRenderPipelineDescriptor desc;
    desc.vertex = Shaders::f_TexturePositionMVP_vert;
    desc.fragment = fragment.c_str();
    state = mEngine->getDevice()->newRenderPipelineStateWithDescriptor(desc);
  }
  return state;
}

bool ColorTableSeriesComponent::setSteps(const std::vector<ColorTableComponent*>& steps) {
  if (steps.size() < 2 || steps.size() > kMaxTables) return false;
  shared_ref<RHIRenderPipelineState> state = stateFor(steps.size());
  if (!state) return false;
  // The pipeline is only swapped when the table count picks a different program.
  if (!(state == mRenderPipelineState)) setRenderPipelineState(state);
  for (size_t n = 0; n < steps.size(); ++n) {
    const auto unit = static_cast<uint8_t>(n + 1);
    const std::string alpha = "uniAlpha" + std::to_string(unit);
    // Step n's table, from its own unit 1, goes to unit n + 1, with its strength as uniAlpha(n +
    // 1).
    setTexture(steps[n]->getTexture(1), unit);
    setUniform(UniformUnit(alpha.c_str(), steps[n]->getStrength(), 0, 0));
  }
  return true;
}

}  // namespace FennoBeauty
