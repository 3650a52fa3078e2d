#pragma once
// YUV to RGB colour matrices of the frame conversion and the choice between them by colour
// standard. Each matrix is column-major and acts on (Y, U - 0.5, V - 0.5, A), full range.
#include <cstdint>

namespace FennoBeauty {

// The colour standard of a frame; only its low byte is read: 1 is BT.709, anything else BT.601.
enum ColorStandard : uint32_t {
  kColorStandardBT601 = 0,
  kColorStandardBT709 = 1,
};

// BT.601: R = Y + 1.4 V, G = Y - 0.343 U - 0.711 V, B = Y + 1.765 U.
extern const float gYUVA2RGBA_601[16];
// BT.709: R = Y + 1.5748 V, G = Y - 0.1873 U - 0.4681 V, B = Y + 1.8556 U.
extern const float gYUVA2RGBA_709[16];

// The sixteen floats of the standard's YUV to RGB matrix.
const float* getConversionFactor(ColorStandard standard);

}  // namespace FennoBeauty
