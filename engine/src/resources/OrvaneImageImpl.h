// The cache's image object: RGBA pixels that leave memory once written to their cache file and
// are decoded again from it on the next lock.
#pragma once

#include <atomic>
#include <functional>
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

  // Called, without the image's lock, when the pixels could not be decoded again from the cache
  // file (the file vanished or was damaged). Set before the image is shared.
  void setReloadFailedHandler(std::function<void(const IOrvaneImage*)> handler) { reloadFailed_ = std::move(handler); }

  unsigned char** lockData(void* owner) override;
  void unlockData(void* owner) override;
  int saveImageToCache() override;  // the caller holds dataMutex_ or is the only user

 private:
  bool reloadLocked();  // false when the file could not be decoded

  unsigned char* pixels_ = nullptr;
  int ochannel_ = 0;
  OvImgFormat format_{4, 0, 0, 0};
  std::string localUrl_;
  std::set<void*> owners_;
  std::mutex dataMutex_;
  std::function<void(const IOrvaneImage*)> reloadFailed_;
  // Whether the destructor removes the cache file. A file that failed to decode again is no
  // longer this image's: the cache may have written a fresh one under the same name since.
  std::atomic<bool> ownsFile_{true};
};

// True when some pixel of a 4-byte-per-pixel image has an alpha below 255.
bool hasTransparentPixel(const unsigned char* pixels, int width, int height, int stride);

}  // namespace orvane
