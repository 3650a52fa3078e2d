// Description of a pixel buffer and the image file kinds the engine writes.
#pragma once

#include <cstdint>

namespace orvane {

// type: 4 = four channels RGBA, 3 = three channels, 1 = one channel; stride in bytes per row.
struct OvImgFormat {
  int32_t type = 4;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

enum OrvaneImageType : int {
  kOrvaneImagePng = 0,
  kOrvaneImageJpeg = 1,
  kOrvaneImageBmp = 2,
};

}  // namespace orvane
