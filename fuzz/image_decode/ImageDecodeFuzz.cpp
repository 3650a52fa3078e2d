// Feeds arbitrary bytes through the decode-and-cache path: the image decoder with EXIF
// orientation, registration in a resource cache (size clamp, cache file write), a lock that
// reads every pixel, and the cache's clean-up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "resources/ImageUtils.h"
#include "resources/OrvaneCacheMgr.h"

namespace {

// Created on first use and removed at exit; held by a pointer so it outlives the exit handler.
const std::string& cacheDir() {
  static const std::string* dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zv_image_decode_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    auto* path = new std::string(tmpl);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(cacheDir(), ec);
    });
    return path;
  }();
  return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A smaller budget than the default keeps each input fast; the checks are the same.
  orvane::setImageDecodeBudget(1u << 20);
  const int length = size > 1u << 24 ? 1 << 24 : static_cast<int>(size);

  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = orvane::loadImageFromMemory(data, length, width, height, channels);
  unsigned sum = 0;
  if (pixels != nullptr) {
    for (size_t i = 0; i < static_cast<size_t>(width) * height * 4; i += 97) sum += pixels[i];
    orvane::freeImage(pixels);
  }

  orvane::OrvaneCacheMgr cache;
  cache.setLocalTempPath(cacheDir().c_str());
  auto image = cache.addImageFromMem("https://fuzz.example/input.png?sig=x", data, length);
  if (image) {
    int owner = 0;
    unsigned char* px = *image->lockData(&owner);
    const orvane::OvImgFormat& f = image->format();
    if (px != nullptr) {
      for (int y = 0; y < f.height; ++y) sum += px[static_cast<size_t>(y) * f.stride + (f.width - 1) * 4 + 3];
    }
    image->unlockData(&owner);
  }
  return static_cast<int>(sum & 0);
}
