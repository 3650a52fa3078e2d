#pragma once
// Style, text, image and media parts of a shape description. Plain values.
#include <cstdint>
#include <string>

#include "drawing/OvGeometry.h"
#include "drawing/OvShapeTypes.h"

struct OvShapeObjStyle {
  OvColor lineColor;
  uint32_t lineWidth = 0;  // whole board units; drawers treat 0 as 1
  OvColor fillColor;
  OvFillType fillType = static_cast<OvFillType>(0);
};

struct OvTextFormat {
  OvFontStyle style = kOvFontNormal;
  OvColor color;
  uint32_t size = 0;
};

struct OvTextInfo {
  OvTextFormat format;
  std::string text;    // UTF-8
  std::string glyphs;  // base64 glyph pack, may be empty
};

struct OvImageInfo {
  std::string url;
  int32_t width = 0;
  int32_t height = 0;
  std::string host;
  std::string backHost;
};

struct OvMediaInfo {
  std::string url;
  std::string localPath;  // filled locally, never carried by messages
};

struct OvMediaPlay {
  bool playing = false;
  float time = 0;
  bool repeat = false;
};
