#include "DemoPictures.h"

#include <cstdlib>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool writePng(const std::string& path, const Picture& picture) {
  if (picture.empty()) return false;
  return stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4) != 0;
}

Picture readPicture(const std::string& path) {
  Picture picture;
  int channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
  if (pixels == nullptr) return {};
  picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
  stbi_image_free(pixels);
  return picture;
}

bool looksLike(const uint8_t* p, Ink ink) {
  const bool red = p[0] > 160 && p[1] < 90 && p[2] < 90;
  const bool blue = p[0] < 90 && p[1] < 90 && p[2] > 160;
  switch (ink) {
    case Ink::Red:
      return red;
    case Ink::Blue:
      return blue;
    case Ink::NotInk:
      return !red && !blue;
  }
  return false;
}

std::string failedProbes(const Picture& picture, const std::vector<Probe>& probes) {
  if (picture.empty()) return "no picture\n";
  std::string failed;
  for (const Probe& probe : probes) {
    if (probe.x < 0 || probe.y < 0 || probe.x >= picture.width || probe.y >= picture.height) {
      failed += std::string(probe.what) + ": outside the picture\n";
      continue;
    }
    const uint8_t* p = picture.at(probe.x, probe.y);
    if (!looksLike(p, probe.ink)) {
      failed += std::string(probe.what) + " at " + std::to_string(probe.x) + "," + std::to_string(probe.y) +
                " is " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "\n";
    }
  }
  return failed;
}
