/*
 * Converts text formats both ways between the SDK's record and the engine's. The font style goes
 * through the style conversions, while the size and the four colour channels are copied field by
 * field in r, g, b, a order.
 */
#include "codes/KelvoTextFormats.h"

#include "codes/KelvoConversions.h"

namespace kelvo {

KelvoTextFormat fromEngineTextFormat(const OvTextFormat& format) {
  return KelvoTextFormat{static_cast<int32_t>(fromEngineFontStyle(static_cast<uint32_t>(format.style))), format.size,
                         {format.color.r, format.color.g, format.color.b, format.color.a}};
}

OvTextFormat toEngineTextFormat(const KelvoTextFormat* format) {
  OvTextFormat out;
  if (format != nullptr) {
    out.style = static_cast<OvFontStyle>(toEngineFontStyle(static_cast<KelvoFontStyle>(format->fontStyle)));
    out.size = format->fontSize;
    out.color = OvColor{format->color[0], format->color[1], format->color[2], format->color[3]};
  }
  return out;
}

}  // namespace kelvo
