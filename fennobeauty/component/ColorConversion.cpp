/*
 * Holds the two YUV to RGB matrices and picks one by the standard's low byte: 0x101 selects
 * BT.709, 2 selects BT.601.
 */
#include "component/ColorConversion.h"

namespace FennoBeauty {

const float gYUVA2RGBA_601[16] = {1, 1, 1, 0, 0, -0.343f, 1.765f, 0, 1.4f, -0.711f, 0, 0, 0, 0, 0, 1};
const float gYUVA2RGBA_709[16] = {1, 1, 1, 0, 0, -0.1873f, 1.8556f, 0, 1.5748f, -0.4681f, 0, 0, 0, 0, 0, 1};

const float* getConversionFactor(ColorStandard standard) {
  return (standard & 0xFFu) == kColorStandardBT709 ? gYUVA2RGBA_709 : gYUVA2RGBA_601;
}

}  // namespace FennoBeauty
