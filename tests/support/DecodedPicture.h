// A picture file written by a test (snapshot, saved page) read back as RGBA rows for pixel probes.
// Header-only: the including test links the engine's image utilities.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HeadlessGlContext.h"
#include "resources/ImageUtils.h"

namespace zvtest {

struct DecodedPicture {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  Rgba at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// Empty (width 0) when the file does not decode.
inline DecodedPicture decodePicture(const std::string& path) {
  DecodedPicture d;
  orvane::OvImgFormat fmt;
  unsigned char* pixels = orvane::OrvaneLoadImage(path.c_str(), fmt);
  if (pixels == nullptr) return d;
  d.width = fmt.width;
  d.height = fmt.height;
  d.rgba.assign(pixels, pixels + static_cast<size_t>(fmt.stride) * fmt.height);
  orvane::OrvaneFreeImage(pixels);
  return d;
}

}  // namespace zvtest
