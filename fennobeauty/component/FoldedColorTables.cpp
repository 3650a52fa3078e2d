/*
 * Builds the two pieces a pass needs to run lookup-table steps inside it: the fragment shader and
 * the byte ramp. The shader computes the head step's colour, then feeds it through each table in
 * turn. Before each table it rounds the colour as an 8-bit target would store it.
 */
#include "component/FoldedColorTables.h"

#include <cstdint>

#include "component/Shaders.h"

namespace FennoBeauty {

std::string foldedColorTablesShader(const FoldableColor& head, size_t tables) {
  std::string source = Shaders::kTwoInputsPrelude;
  source += head.declarations;
  source += Shaders::kColorTableFunction;
  source += Shaders::kStoredAsByteFunction;
  for (size_t k = 0; k < tables; ++k) {
    const std::string unit = std::to_string(FoldedColorTables::kFirstUnit + k);
    source += "uniform sampler2D ShadeTex" + unit + ";\nuniform float uniAlpha" + unit + ";\n";
  }
  source += "void main() {\n  vec4 color = ";
  source += head.color;
  source += ";\n";
  // Tables apply in unit order, so table k reads the result of tables 0 to k-1. With zero tables
  // the shader writes the head colour unchanged.
  for (size_t k = 0; k < tables; ++k) {
    const std::string unit = std::to_string(FoldedColorTables::kFirstUnit + k);
    source += "  color = colorTable(storedAsByte(color), ShadeTex" + unit + ", uniAlpha" + unit + ");\n";
  }
  source += "  gl_FragColor = color;\n}\n";
  return source;
}

shared_ref<RHITexture2D> newByteRamp(RHIDevice& device) {
  uint8_t ramp[256 * 4];
  for (int n = 0; n < 256; ++n) {
    for (int c = 0; c < 4; ++c) ramp[n * 4 + c] = static_cast<uint8_t>(n);
  }
  return device.newTexture2DWithBytes(RHITextureDescriptor{kPixelFormatRGBA8888, 256, 1, 0, 1}, ramp, 0);
}

}  // namespace FennoBeauty
