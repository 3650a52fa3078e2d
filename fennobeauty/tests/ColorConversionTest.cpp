// The YUV to RGB matrix chosen by colour standard, applied to one known colour.
#include <gtest/gtest.h>

#include "component/ColorConversion.h"
#include "math/Mat4.h"

namespace FennoBeauty {
namespace {

// Pure red encoded by BT.709, full range: Y = 0.2126, U = 0.5 - 0.1146, V = 1.0. BT.709 gives red
// back; BT.601 reads the same bytes with its own coefficients.
TEST(ColorConversion, KnownColourByEachStandard) {
  const Vec4 yuva(0.2126f, 0.3854f - 0.5f, 1.0f - 0.5f, 1);
  struct Case {
    uint32_t standard;
    const float* matrix;
    Vec4 rgba;
  };
  const Vec4 bt709{1, 0, 0, 1};
  const Vec4 bt601{0.2126f + 1.4f * 0.5f, 0.2126f + 0.343f * 0.1146f - 0.711f * 0.5f, 0.2126f - 1.765f * 0.1146f, 1};
  const Case cases[] = {
      {kColorStandardBT601, gYUVA2RGBA_601, bt601},
      {kColorStandardBT709, gYUVA2RGBA_709, bt709},
      {0x101, gYUVA2RGBA_709, bt709},  // only the low byte is read
      {0x100, gYUVA2RGBA_601, bt601},
      {2, gYUVA2RGBA_601, bt601},
      {0xFFFFFF01u, gYUVA2RGBA_709, bt709},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standard);
    const float* factor = getConversionFactor(static_cast<ColorStandard>(c.standard));
    EXPECT_EQ(factor, c.matrix);
    const Vec4 rgba = Mat4(factor) * yuva;
    EXPECT_NEAR(rgba.x, c.rgba.x, 2e-4);
    EXPECT_NEAR(rgba.y, c.rgba.y, 2e-4);
    EXPECT_NEAR(rgba.z, c.rgba.z, 2e-4);
    EXPECT_EQ(rgba.w, 1);
  }
}

}  // namespace
}  // namespace FennoBeauty
