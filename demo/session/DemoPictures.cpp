/*
 * Writes a presented picture as a tightly packed RGBA PNG; false for an empty picture or when stb
 * fails.
 */
#include "DemoPictures.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool writePng(const std::string& path, const kelvo::host::Picture& picture) {
  if (picture.empty()) return false;
  return stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4) != 0;
}
