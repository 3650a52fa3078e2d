// A decoded RGBA image registered in the resource cache. Users lock the pixels with an owner
// token (any stable address they choose) and unlock them when done; pixels may be read only
// between a lock and the matching unlock.
#pragma once

#include <string>

#include "resources/OvImgFormat.h"

namespace orvane {

class IOrvaneImage {
 public:
  virtual ~IOrvaneImage() = default;
  virtual OvImgFormat& format() = 0;
  // Path of the image's cache file; empty when it has none.
  virtual std::string& localUrl() = 0;
  // Makes sure the pixels are in memory, records the owner and returns the address of the pixel
  // pointer (which itself is null when the pixels could not be loaded).
  virtual unsigned char** lockData(void* owner) = 0;
  // Forgets the owner; the last one out writes the image to its cache file when that is missing.
  virtual void unlockData(void* owner) = 0;
  // 0, or -2 when writing the cache file failed.
  virtual int saveImageToCache() = 0;
};

}  // namespace orvane
