// The resource cache of one SDK engine: resource URLs become files in a local cache directory
// named by the SHA-1 of the normalised URL, and decoded board images are kept as shared
// IOrvaneImage objects. One cache serves the work threads of all sessions of an SDK engine;
// every operation may be called from any thread.
#pragma once

#include "downloads/WriteFileItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resources/IOrvaneImage.h"

namespace orvane {

// Image keys of different kinds live in separate key spaces (and get different cache files),
// so a peer's stamp id can never stand for a downloaded image or a built-in picture.
enum class OrvaneImageKeyKind : int {
  kUrl = 0,      // resource URL (normalised for the file name)
  kStamp = 1,    // stamp id
  kBuiltIn = 2,  // picture shipped with the library, such as the laser pointer
};

// Queues a write; false when it could not be queued (the write is dropped).
using OrvaneAsyncFileWrite = WriteFileItem;
using OrvaneAsyncFileWriter = std::function<bool(OrvaneAsyncFileWrite&& write)>;

class OrvaneCacheMgr {
 public:
  using UnzipFunc = std::function<bool(const std::string& zipPath, const std::string& destDir)>;
  using Kind = OrvaneImageKeyKind;

  OrvaneCacheMgr();
  ~OrvaneCacheMgr();
  OrvaneCacheMgr(const OrvaneCacheMgr&) = delete;
  OrvaneCacheMgr& operator=(const OrvaneCacheMgr&) = delete;

  // The cache directory; a '/' is appended when missing. Null is ignored; an empty text leaves
  // the cache without a directory (nothing is written or found).
  void setLocalTempPath(const char* path);
  void setNfsPath(const char* path);
  void setRecordPath(const char* path);
  void setUnZipFileFunc(UnzipFunc func);
  // The background writer used by addFileFromMemAsync: the process-wide FileWriter unless replaced.
  void setAsyncFileWriter(OrvaneAsyncFileWriter writer);

  std::shared_ptr<IOrvaneImage> addImageFromFile(const std::string& key, const std::string& path,
                                                 Kind kind = Kind::kUrl);
  std::shared_ptr<IOrvaneImage> addImageFromMem(const std::string& key, const unsigned char* bytes, int length,
                                                Kind kind = Kind::kUrl);
  std::shared_ptr<IOrvaneImage> getImageFromCache(const std::string& key, Kind kind = Kind::kUrl);
  std::shared_ptr<IOrvaneImage> getImageInfo(const std::string& key, Kind kind = Kind::kUrl);
  std::string getMediaFromCache(const std::string& url);
  std::string getPdfFromCache(const std::string& url);
  void addFileFromMem(const std::string& url, const unsigned char* bytes, int length, const std::string& extension);
  void addFileFromMemAsync(const std::string& url, const unsigned char* bytes, int length,
                           const std::string& extension, std::function<void(bool)> done);

  class Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace orvane
