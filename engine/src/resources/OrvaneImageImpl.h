// The cache's image object: RGBA pixels that leave memory once written to their cache file and
// are decoded again from it on the next lock.
#pragma once

#include <mutex>
#include <set>
#include <string>

#include "resources/IOrvaneImage.h"

namespace orvane {

class OrvaneImageImpl : public IOrvaneImage {
 public:
  OrvaneImageImpl() = default;
  ~OrvaneImageImpl() override;
  OrvaneImageImpl(const OrvaneImageImpl&) = delete;
  OrvaneImageImpl& operator=(const OrvaneImageImpl&) = delete;

  OvImgFormat& format() override { return format_; }
  std::string& localUrl() override { return localUrl_; }
  // Channel count of the image's source; 4 makes the cache file a PNG.
  int& ochannel() { return ochannel_; }

  unsigned char** lockData(void* owner) override;
  void unlockData(void* owner) override;
  int saveImageToCache() override;  // the caller holds dataMutex_ or is the only user

 private:
  void reloadLocked();

  unsigned char* pixels_ = nullptr;
  int ochannel_ = 0;
  OvImgFormat format_{4, 0, 0, 0};
  std::string localUrl_;
  std::set<void*> owners_;
  std::mutex dataMutex_;
};

// True when some pixel of a 4-byte-per-pixel image has an alpha below 255.
bool hasTransparentPixel(const unsigned char* pixels, int width, int height, int stride);

}  // namespace orvane
