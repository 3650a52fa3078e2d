// Text formats between the SDK's record and the engine's: the font style converted, size and
// colour copied.
#pragma once

#include "drawing/OvShapeParts.h"

#include <zorviwhiteboard/KelvoTypes.h>

namespace kelvo {

KelvoTextFormat fromEngineTextFormat(const OvTextFormat& format);
// A null format gives the engine's default.
OvTextFormat toEngineTextFormat(const KelvoTextFormat* format);

}  // namespace kelvo
