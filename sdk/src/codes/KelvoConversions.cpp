/*
 * Maps SDK enumerations to engine values through small tables and range checks, with a fixed
 * fallback for anything unknown. The tool table serves both directions: the forward mapping
 * indexes it, the reverse searches it, so engine values absent from it (19, 20) come back as
 * select.
 */
#include "codes/KelvoConversions.h"

#include <cstddef>

namespace kelvo {

namespace {

// Engine draw type of each SDK tool, indexed by the SDK value.
constexpr uint32_t kEngineToolOfSdk[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                         12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 11};
// There are 22 entries, so SDK values 0..21 index directly; for example kToolStamp (18) becomes
// engine 21 and kToolEraser2 (21) becomes 11.
constexpr size_t kSdkToolCount = sizeof(kEngineToolOfSdk) / sizeof(kEngineToolOfSdk[0]);
constexpr uint32_t kEngineSelect = 1;

struct StyleRow {
  int32_t sdk;
  uint32_t engine;
};
constexpr StyleRow kFontStyles[] = {{kFontBold, 0x2000}, {kFontItalic, 0x1000}, {kFontBoldItalic, 0x3000}};

}  // namespace

uint32_t toEngineToolType(KelvoToolType type) {
  // Read as unsigned, so a negative value is above the table too.
  const uint32_t index = static_cast<uint32_t>(type);
  return index < kSdkToolCount ? kEngineToolOfSdk[index] : kEngineSelect;
}

KelvoToolType fromEngineToolType(uint32_t type) {
  // Each engine value appears once in the table, so the first match is the only one and round
  // trips are exact.
  for (size_t sdk = 0; sdk < kSdkToolCount; ++sdk) {
    if (kEngineToolOfSdk[sdk] == type) {
      return static_cast<KelvoToolType>(sdk);
    }
  }
  return kToolSelect;
}

uint32_t toEngineFillType(KelvoFillType type) {
  const int32_t value = type;
  // Shifted by one so that engine 0 means unknown: kFillColorBorder (2) becomes 3, and -1 becomes
  // 0.
  return value >= kFillNone && value <= kFillColorBorder ? static_cast<uint32_t>(value) + 1 : 0;
}

// kFontNormal has no row, so it yields 0, as unknown styles do.
uint32_t toEngineFontStyle(KelvoFontStyle style) {
  for (const StyleRow& row : kFontStyles) {
    if (row.sdk == style) {
      return row.engine;
    }
  }
  return 0;
}

// Only exact row values match: 0x2001 falls back to normal.
KelvoFontStyle fromEngineFontStyle(uint32_t style) {
  for (const StyleRow& row : kFontStyles) {
    if (row.engine == style) {
      return static_cast<KelvoFontStyle>(row.sdk);
    }
  }
  return kFontNormal;
}

uint32_t toEngineScalingMode(KelvoScalingMode mode) {
  const int32_t value = mode;
  return value >= kScalingMode1 && value <= kScalingMode4 ? static_cast<uint32_t>(value) : 0;
}

KelvoDocType fromEngineDocType(uint32_t type) {
  switch (type) {
    case 1:
      return kDocTypeAlternate;
    case 3:
      return kDocTypePdf;
    case 4:
      return kDocTypeKind4;
    case 5:
      return kDocTypeExternal;
    default:  // 2 and every unknown kind
      return kDocTypeDefault;
  }
}

KelvoDownloadResult fromEngineDownloadResult(uint32_t status) {
  if (status == 0) {
    return kDownloadResult0;
  }
  return status == 1 ? kDownloadResult1 : kDownloadResultOther;
}

bool isOne(int value) { return value == 1; }

}  // namespace kelvo
