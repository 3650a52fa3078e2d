#pragma once
// Enumerations shared by the shape library. All are 32-bit values that travel in records.
#include <cstdint>

enum OvWbDrawType : uint32_t {
  kOvDrawUnknown = 1,
  kOvDrawSelect = 1,
  kOvDrawNone = 2,
  kOvDrawViewMove = 3,
  kOvDrawPen = 4,
  kOvDrawLine = 5,
  kOvDrawRect = 6,
  kOvDrawEllipse = 7,
  kOvDrawImage = 8,
  kOvDrawText = 9,
  kOvDrawObjectEraser = 10,
  kOvDrawAreaEraser = 11,
  kOvDrawEraser = 12,
  kOvDrawArrow = 13,
  kOvDrawPolyline = 14,
  kOvDrawPolygon = 15,
  kOvDrawArc = 16,
  kOvDrawCurve = 17,
  kOvDrawLaserImage = 18,
  kOvDrawVideo = 19,
  kOvDrawAudio = 20,
  kOvDrawStamp = 21,
  kOvDrawVanishingPen = 22,
  kOvDrawHighlighter = 23,
};

enum OvOrderType : uint32_t { kOvOrderBg = 0, kOvOrderBack = 1, kOvOrderNormal = 2, kOvOrderFront = 3 };

enum OvFillType : uint32_t { kOvFillNone = 1, kOvFillColor = 2, kOvFillColorBorder = 3 };

enum OvFontStyle : uint32_t {
  kOvFontNormal = 0,
  kOvFontItalic = 0x1000,
  kOvFontBold = 0x2000,
  kOvFontBoldItalic = 0x3000,
};

enum OvLineCap : uint32_t { kOvCapButt = 0, kOvCapRound = 1, kOvCapSquare = 2 };

enum OrvaneAlign : uint32_t { kOvAlignLeft = 0, kOvAlignCenter = 1, kOvAlignRight = 2 };

enum OvBlendMode : uint32_t { kOvBlendAdd = 0, kOvBlendMax = 1 };

enum OvPointsFmtVersion : uint32_t { kOvPointsFmtV0 = 0, kOvPointsFmtV1 = 1, kOvPointsFmtLines = 2 };

// Which parts of an OvShapeObjInfo are present or wanted.
enum OvShapeInfoFlag : uint16_t {
  kOvInfoPoints = 0x001,
  kOvInfoStyle = 0x002,
  kOvInfoText = 0x004,
  kOvInfoOrder = 0x008,
  kOvInfoRegion = 0x010,
  kOvInfoVisible = 0x020,
  kOvInfoImage = 0x040,
  kOvInfoMediaInfo = 0x080,
  kOvInfoMediaPlay = 0x100,
  kOvInfoFmtVersion = 0x200,
  kOvInfoClip = 0x400,
};
