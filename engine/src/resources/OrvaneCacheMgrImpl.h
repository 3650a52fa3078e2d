// The state behind an OrvaneCacheMgr handle. One mutex guards the maps, the lists and the
// paths; it is held only for lookups and the final registration, never while a picture is
// decoded or encoded, a file is written or the host's unzip function runs. unzipMutex_ guards
// the unzip function and every call of it.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "resources/OrvaneCacheMgr.h"

namespace orvane {

class OrvaneImageImpl;

// The host part of document-conversion URLs (a domain followed by '/'), set for the deployment.
#ifndef ZV_CONVERT_HOST_MARKER
#define ZV_CONVERT_HOST_MARKER "doc-convert.example.com/"
#endif
constexpr const char* kConvertHostMarker = ZV_CONVERT_HOST_MARKER;

class OrvaneCacheMgr::Impl : public std::enable_shared_from_this<OrvaneCacheMgr::Impl> {
 public:
  Impl();
  ~Impl();

  void setLocalTempPath(const char* path);
  void setNfsPath(const char* path);
  void setRecordPath(const char* path);
  void setUnZipFileFunc(UnzipFunc func);
  void setAsyncFileWriter(OrvaneAsyncFileWriter writer);

  std::shared_ptr<IOrvaneImage> addImageFromFile(const std::string& key, const std::string& path, Kind kind);
  std::shared_ptr<IOrvaneImage> addImageFromMem(const std::string& key, const unsigned char* bytes, int length,
                                                Kind kind);
  std::shared_ptr<IOrvaneImage> getImageFromCache(const std::string& key, Kind kind);
  std::shared_ptr<IOrvaneImage> getImageInfo(const std::string& key, Kind kind);
  std::string getMediaFromCache(const std::string& url);
  std::string getPdfFromCache(const std::string& url);
  void addFileFromMem(const std::string& url, const unsigned char* bytes, int length, const std::string& extension);
  void addFileFromMemAsync(const std::string& url, const unsigned char* bytes, int length,
                           const std::string& extension, std::function<void(bool)> done);
  void clear();

  // Whether the cache may delete a file or directory at this path.
  static bool isDefaultPath(const std::string& path);
  // The cache key of a URL: conversion URLs lose the path before "convert/" and their query.
  static std::string convertUrl(const std::string& url);
  // A URL as it may appear in a log line: without user name, password and query.
  static std::string urlForLog(const std::string& url);

  static std::string s_defaultPath;

 private:
  using ImageKey = std::pair<Kind, std::string>;

  // Hash naming the key's file; empty when the key cannot name a file (a URL holding a NUL).
  static std::string hashOf(const std::string& key, Kind kind);
  std::string getImageCachePath(const std::string& hash, int channels) const;
  bool checkImgTempPath(const std::string& hash, std::string& found) const;
  bool checkImgNfsPath(const std::string& hash, std::string& found) const;
  bool checkMediaTempPath(const std::string& hash, std::string& found) const;
  bool checkMediaNfsPath(const std::string& hash, std::string& found) const;
  bool checkPdfTempPath(const std::string& hash, std::string& found);
  bool checkPdfNfsPath(const std::string& hash, std::string& found) const;
  // The registered image of a key, or null.
  std::shared_ptr<IOrvaneImage> findImage(const std::string& key, Kind kind);
  // Decodes a file without the state lock and registers the result.
  std::shared_ptr<IOrvaneImage> decodeFileAndRegister(const std::string& key, const std::string& path, Kind kind);
  // Scales the pixels down to the size limit (no lock needed: the limits never change), then
  // registers them under the state lock; the first registration of a key wins and a later one
  // gets the registered image. Takes ownership of the pixels.
  std::shared_ptr<IOrvaneImage> updateImageInfo(unsigned char* pixels, int width, int height, int channels,
                                                const std::string& key, Kind kind);
  // Drops the entry of a key when it is still this image (its file could not be decoded again).
  void dropDeadImage(const std::string& key, Kind kind, const IOrvaneImage* image);
  // Runs the host's unzip function under the unzip lock only; a no-op when none is installed.
  void unzip(const std::vector<std::pair<std::string, std::string>>& jobs);
  // Writes a registered image's pixels to its record file (nothing for an empty path).
  void saveImageToRecordPath(const unsigned char* pixels, int width, int height, int channels,
                             const std::string& recordFile);
  // What the record directory still lacks: archives to unpack there and cache files to copy
  // there. Worked out under the state lock, carried out after it is released.
  struct RecordJobs {
    std::vector<std::pair<std::string, std::string>> unzips;  // archive, destination directory
    std::vector<std::pair<std::string, std::string>> copies;  // cache file, record file
  };
  RecordJobs copyToRecordPath();
  std::string convertToRecordPath(const std::string& path) const;
  static void copy(const std::string& src, const std::string& dst);
  void write(const std::string& path, const unsigned char* bytes, int length);

  std::map<ImageKey, std::shared_ptr<IOrvaneImage>> images_;
  std::vector<std::string> archiveDirs_;
  std::vector<std::string> pdfDirs_;
  const int32_t maxImageWidth_ = 2048;
  const int32_t maxImageHeight_ = 2048;
  bool hasTempPath_ = false;
  bool hasNfsPath_ = false;
  std::string localTempPath_;
  std::string nfsPath_;
  std::string recordPath_;
  OrvaneAsyncFileWriter asyncWriter_;
  std::mutex stateMutex_;
  UnzipFunc unzipFunc_;
  std::mutex unzipMutex_;
};

}  // namespace orvane
