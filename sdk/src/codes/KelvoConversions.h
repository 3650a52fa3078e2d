// Conversions between the SDK's enumerations and the engine's values. Every input value is
// accepted: values outside a table take the table's fallback, so no unknown value ever reaches
// the other side.
#pragma once

#include <zorviwhiteboard/KelvoTypes.h>

#include <cstdint>

namespace kelvo {

uint32_t toEngineToolType(KelvoToolType type);      // unknown: 1 (select)
KelvoToolType fromEngineToolType(uint32_t type);    // unknown, 19, 20: kToolSelect
uint32_t toEngineFillType(KelvoFillType type);      // v -> v + 1; unknown: 0
uint32_t toEngineFontStyle(KelvoFontStyle style);   // bold 0x2000, italic 0x1000, both 0x3000; else 0
KelvoFontStyle fromEngineFontStyle(uint32_t style); // unknown: kFontNormal
uint32_t toEngineScalingMode(KelvoScalingMode mode);      // 1..4 unchanged; else 0
KelvoDocType fromEngineDocType(uint32_t type);            // 1 <-> 2 swapped; unknown: kDocTypeDefault
KelvoDownloadResult fromEngineDownloadResult(uint32_t status);  // 0, 1 unchanged; else 2
// True exactly for 1 (the snapshot kind's engine flag).
bool isOne(int value);

}  // namespace kelvo
