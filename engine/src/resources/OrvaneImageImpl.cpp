/*
 * Keeps an image's RGBA pixels in memory only while some owner holds them. lockData records an
 * owner and, if the pixels were dropped, decodes them again from localUrl_ under dataMutex_.
 * unlockData removes the owner, and once none remain saveImageToCache writes the pixels to
 * localUrl_ and frees them. A reload that fails marks the file as no longer owned and is reported
 * through the reload-failed handler. The destructor deletes the cache file only while it is owned
 * and lies under the cache's default path.
 */
#include "resources/OrvaneImageImpl.h"

#include <cstdio>

#include "resources/CacheLog.h"
#include "resources/ImageUtils.h"
#include "resources/OrvaneCacheMgrImpl.h"

namespace orvane {
namespace {

bool fileExists(const std::string& path) {
  if (path.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace

// Scans width × height pixels, stepping stride bytes per row and reading byte 3 of each 4-byte
// pixel. For example, width 2 with stride 8 puts pixel (1, 1)'s alpha at byte 8 + 4 + 3 = 15.
// Returns at the first alpha below 255.
bool hasTransparentPixel(const unsigned char* pixels, int width, int height, int stride) {
  if (pixels == nullptr) return false;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = pixels + static_cast<size_t>(stride) * static_cast<size_t>(y);
    for (int x = 0; x < width; ++x) {
      if (row[static_cast<size_t>(x) * 4 + 3] != 255) return true;
    }
  }
  return false;
}

OrvaneImageImpl::~OrvaneImageImpl() {
  freeImage(pixels_);
  if (ownsFile_ && !localUrl_.empty() && OrvaneCacheMgr::Impl::isDefaultPath(localUrl_)) {
    std::remove(localUrl_.c_str());
  }
}

bool OrvaneImageImpl::reloadLocked() {
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = loadImageFromFile(localUrl_.c_str(), width, height, channels);
  if (pixels == nullptr) {
    ORV_CACHE_LOG(LS_ERROR) << "OrvaneImageImpl::lockData loadImageFromFile fail " << localUrl_;
    return false;
  }
  // Users read format_ to size their reads: a file of another size must not stand in for it.
  if (width != format_.width || height != format_.height) {
    ORV_CACHE_LOG(LS_ERROR) << "OrvaneImageImpl::lockData size mismatch " << width << "x" << height << " in "
                            << localUrl_;
    freeImage(pixels);
    return false;
  }
  ochannel_ = channels;
  pixels_ = pixels;
  return true;
}

unsigned char** OrvaneImageImpl::lockData(void* owner) {
  bool lost = false;
  {
    std::lock_guard<std::mutex> lock(dataMutex_);
    // Only a dropped buffer with a known file is decoded again. A failed reload still records the
    // owner, so the caller gets a pointer to a null buffer.
    if (pixels_ == nullptr && !localUrl_.empty() && !reloadLocked()) {
      lost = true;
      ownsFile_ = false;
    }
    owners_.insert(owner);
  }
  // The cache drops this image, so registering the picture again makes a working one.
  if (lost && reloadFailed_) reloadFailed_(this);
  return &pixels_;
}

void OrvaneImageImpl::unlockData(void* owner) {
  std::lock_guard<std::mutex> lock(dataMutex_);
  owners_.erase(owner);
  if (owners_.empty()) saveImageToCache();
}

int OrvaneImageImpl::saveImageToCache() {
  // An existing file is not rewritten, and in that case the pixels stay in memory.
  if (fileExists(localUrl_)) return 0;
  if (pixels_ == nullptr || localUrl_.empty()) return 0;
  // Transparent pictures (stamps, icons) must stay transparent: PNG for any alpha below 255.
  const bool png = ochannel_ == 4 || hasTransparentPixel(pixels_, format_.width, format_.height, format_.stride);
  const int written = writeImage(localUrl_.c_str(), format_.width, format_.height, 4, pixels_, format_.stride,
                                 png ? kOrvaneImagePng : kOrvaneImageJpeg, false);
  if (written == 0) {
    ORV_CACHE_LOG(LS_ERROR) << "OrvaneImageImpl::saveToCache writeImage err " << localUrl_;
    return kImageFailed;
  }
  // Freed only after a successful write, so a failed write keeps the only copy.
  freeImage(pixels_);
  pixels_ = nullptr;
  return 0;
}

}  // namespace orvane
