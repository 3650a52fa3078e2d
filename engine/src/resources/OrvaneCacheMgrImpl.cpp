/*
 * Keeps decoded images in a map keyed by (kind, key) and names cache files by the SHA-1 of the
 * key; URL keys are normalised and the other kinds get a NUL-framed prefix. The adders look the
 * key up, decode outside the state lock, then updateImageInfo scales and registers; the first
 * registration of a key wins. Media and PDF lookups only test which named file opens. Downloads
 * are written whole and archives are unpacked by the host's function outside the state lock, with
 * copies mirrored into a record directory when one is set. clear(), run by the destructor, empties
 * the map and deletes the archive and PDF directories that isDefaultPath allows.
 */
#include "resources/OrvaneCacheMgrImpl.h"

#include "downloads/FileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "resources/CacheLog.h"
#include "foundation/StringUtils.h"
#include "foundation/SystemUtils.h"
#include "foundation/WholeFile.h"
#include "resources/ImageUtils.h"
#include "resources/OrvaneImageImpl.h"

namespace orvane {
namespace {

// Existence test by opening for reading; an empty path or an unreadable file counts as absent.
bool canOpen(const std::string& path) {
  if (path.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// URLs never hold a NUL byte; the prefixes of the other key kinds start with one, so the hashed
// names of the three kinds can never meet.
bool validKey(const std::string& key, OrvaneImageKeyKind kind) {
  // Only URL keys are restricted; stamp ids and built-in names may hold any bytes, because their
  // prefix already separates them.
  return kind != OrvaneImageKeyKind::kUrl || key.find('\0') == std::string::npos;
}

// Tries each extension after `base` in order; the first file that opens wins.
bool firstExisting(const std::string& base, std::initializer_list<const char*> extensions, std::string& found) {
  // The order of the list decides ties: the image checks pass ".jpg" before ".png", so when both
  // files exist the JPEG is returned.
  for (const char* ext : extensions) {
    if (canOpen(base + ext)) {
      found = base + ext;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string OrvaneCacheMgr::Impl::s_defaultPath;

OrvaneCacheMgr::Impl::Impl() {
  // The empty URL key is registered from the start with an empty image. addImageFromFile and
  // addImageFromMem with an empty URL therefore return this placeholder instead of decoding
  // anything.
  images_.emplace(ImageKey{Kind::kUrl, std::string()}, std::make_shared<OrvaneImageImpl>());
  // Files from memory are written on the process-wide file writer: 30 s, no retry, priority 1.
  asyncWriter_ = [](WriteFileItem&& item) {
    return FileWriter::instance().addTask(std::move(item), 30000, 0, 1);
  };
  ORV_CACHE_LOG(LS_INFO) << "OrvaneCacheMgr::Impl::Impl()";
}

OrvaneCacheMgr::Impl::~Impl() { clear(); }

bool OrvaneCacheMgr::Impl::isDefaultPath(const std::string& path) {
  // With no default path set, every path counts as deletable. Otherwise a path qualifies when it
  // contains that path or "/orvane" anywhere.
  if (s_defaultPath.empty()) return true;
  if (path.find(s_defaultPath) != std::string::npos) return true;
  return path.find("/orvane") != std::string::npos;
}

std::string OrvaneCacheMgr::Impl::convertUrl(const std::string& url) {
  const std::string marker = kConvertHostMarker;
  std::string prefix, suffix;
  const size_t m = url.find(marker);
  if (m != std::string::npos) prefix = url.substr(0, m + marker.size());
  const size_t c = url.find("convert/");
  if (c != std::string::npos) {
    const size_t q = url.find('?');
    suffix = (q == std::string::npos || q < c) ? url.substr(c) : url.substr(c, q - c);
  }
  return (!prefix.empty() && !suffix.empty()) ? prefix + suffix : url;
}

std::string OrvaneCacheMgr::Impl::urlForLog(const std::string& url) { return orvane::urlForLog(url); }

std::string OrvaneCacheMgr::Impl::hashOf(const std::string& key, Kind kind) {
  switch (kind) {
    // The explicit lengths keep the NUL bytes (7 and 9 characters). A stamp key "x" is therefore
    // hashed as NUL "stamp" NUL "x", which no URL can equal.
    case Kind::kStamp: return sha1(std::string("\0stamp\0", 7) + key);
    case Kind::kBuiltIn: return sha1(std::string("\0builtin\0", 9) + key);
    case Kind::kUrl: break;
  }
  return sha1(convertUrl(key));
}

// Null leaves the current directory in place. Example: "/data/c" is stored as "/data/c/", so file
// names can be appended directly.
void OrvaneCacheMgr::Impl::setLocalTempPath(const char* path) {
  if (path == nullptr) return;
  std::lock_guard<std::mutex> lock(stateMutex_);
  localTempPath_ = path;
  if (!localTempPath_.empty() && localTempPath_.back() != '/') localTempPath_ += '/';
  // An empty directory means no directory: never the process's working directory.
  hasTempPath_ = !localTempPath_.empty();
  ORV_CACHE_LOG(LS_INFO) << "OrvaneCacheMgr::Impl::setLocalTempPath " << path;
}

void OrvaneCacheMgr::Impl::setNfsPath(const char* path) {
  if (path == nullptr) return;
  std::lock_guard<std::mutex> lock(stateMutex_);
  nfsPath_ = path;
  hasNfsPath_ = !nfsPath_.empty();
  ORV_CACHE_LOG(LS_INFO) << "OrvaneCacheMgr::Impl::setNfsPath " << path;
}

void OrvaneCacheMgr::Impl::setRecordPath(const char* path) {
  if (path == nullptr) return;
  // The record jobs are worked out under the state lock but carried out after it is released.
  // Unpacking and copying may be slow, and unzip takes only the unzip lock.
  RecordJobs jobs;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    recordPath_ = path;
    jobs = copyToRecordPath();
  }
  unzip(jobs.unzips);
  for (const auto& [src, dst] : jobs.copies) copy(src, dst);
  ORV_CACHE_LOG(LS_INFO) << "OrvaneCacheMgr::Impl::setRecordPath " << path;
}

void OrvaneCacheMgr::Impl::setUnZipFileFunc(UnzipFunc func) {
  std::lock_guard<std::mutex> lock(unzipMutex_);
  unzipFunc_ = std::move(func);
}

void OrvaneCacheMgr::Impl::setAsyncFileWriter(OrvaneAsyncFileWriter writer) {
  std::lock_guard<std::mutex> lock(stateMutex_);
  asyncWriter_ = std::move(writer);
}

std::string OrvaneCacheMgr::Impl::getImageCachePath(const std::string& hash, int channels) const {
  if (!hasTempPath_) return std::string();
  // Four channels map to ".png" and any other count maps to ".jpg", matching the encoder choice in
  // saveImageToRecordPath. Without a cache directory the path is empty and no file is ever
  // written.
  return localTempPath_ + hash + (channels == 4 ? ".png" : ".jpg");
}

bool OrvaneCacheMgr::Impl::checkImgTempPath(const std::string& hash, std::string& found) const {
  return hasTempPath_ && firstExisting(localTempPath_ + hash, {".jpg", ".png"}, found);
}

bool OrvaneCacheMgr::Impl::checkImgNfsPath(const std::string& hash, std::string& found) const {
  return hasNfsPath_ && firstExisting(nfsPath_ + hash, {".jpg", ".png"}, found);
}

bool OrvaneCacheMgr::Impl::checkMediaTempPath(const std::string& hash, std::string& found) const {
  return hasTempPath_ && firstExisting(localTempPath_ + hash, {".mp4", ".mp3"}, found);
}

bool OrvaneCacheMgr::Impl::checkMediaNfsPath(const std::string& hash, std::string& found) const {
  return hasNfsPath_ && firstExisting(nfsPath_ + hash, {".mp4", ".mp3"}, found);
}

// A found PDF's directory base (the path without ".pdf") is remembered, so clear() can later
// delete both the directory and the file. The method is therefore not const.
bool OrvaneCacheMgr::Impl::checkPdfTempPath(const std::string& hash, std::string& found) {
  if (!hasTempPath_) return false;
  const std::string candidate = localTempPath_ + hash + ".pdf";
  ORV_CACHE_LOG(LS_VERBOSE) << "checkPdfTempPath path " << candidate;
  if (!canOpen(candidate)) {
    ORV_CACHE_LOG(LS_ERROR) << "checkPdfTempPath fail";
    return false;
  }
  pdfDirs_.push_back(localTempPath_ + hash);
  found = candidate;
  return true;
}

bool OrvaneCacheMgr::Impl::checkPdfNfsPath(const std::string& hash, std::string& found) const {
  if (!hasNfsPath_) return false;
  const std::string candidate = nfsPath_ + hash + ".pdf";
  ORV_CACHE_LOG(LS_VERBOSE) << "checkPdfNfsPath path " << candidate;
  if (!canOpen(candidate)) {
    ORV_CACHE_LOG(LS_ERROR) << "checkPdfNfsPath fail";
    return false;
  }
  found = candidate;
  return true;
}

std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::Impl::findImage(const std::string& key, Kind kind) {
  std::lock_guard<std::mutex> lock(stateMutex_);
  const auto it = images_.find(ImageKey{kind, key});
  return it == images_.end() ? nullptr : it->second;
}

std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::Impl::addImageFromFile(const std::string& key,
                                                                     const std::string& path, Kind kind) {
  if (!validKey(key, kind)) return nullptr;
  // An already registered key is returned without reading the file, so a second add with a
  // different path keeps the first picture.
  if (auto existing = findImage(key, kind)) return existing;  // nothing to decode
  return decodeFileAndRegister(key, path, kind);
}

std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::Impl::decodeFileAndRegister(const std::string& key,
                                                                          const std::string& path, Kind kind) {
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = loadImageFromFile(path.c_str(), width, height, channels);
  if (pixels == nullptr) {
    ORV_CACHE_LOG(LS_ERROR) << "OrvaneCacheManager::addImageFromFile invalid image data with file " << path;
    return nullptr;
  }
  // updateImageInfo takes ownership of the pixels, so no path here frees them.
  return updateImageInfo(pixels, width, height, channels, key, kind);
}

std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::Impl::addImageFromMem(const std::string& key,
                                                                    const unsigned char* bytes, int length,
                                                                    Kind kind) {
  if (!validKey(key, kind)) return nullptr;
  if (auto existing = findImage(key, kind)) return existing;  // nothing to decode
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = loadImageFromMemory(bytes, length, width, height, channels);
  if (pixels == nullptr) {
    ORV_CACHE_LOG(LS_ERROR) << "OrvaneCacheManager::addImageFromMem invalid image data with url "
                            << (kind == Kind::kUrl ? urlForLog(key) : key);
    return nullptr;
  }
  return updateImageInfo(pixels, width, height, channels, key, kind);
}

std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::Impl::updateImageInfo(unsigned char* pixels, int width, int height,
                                                                    int channels, const std::string& key,
                                                                    Kind kind) {
  // Example: 4096 × 1024 against the 2048 limits gives 2048 × 4096 > 2048 × 1024, so the width is
  // capped: 2048 × 512. A 1 × 100000 picture gives 2048 × 1 / 100000 = 0, which is then raised to
  // 1.
  if (width > maxImageWidth_ || height > maxImageHeight_) {
    // Scale down keeping the aspect; 64-bit products, and no side below one pixel.
    const int64_t w = width, h = height, maxW = maxImageWidth_, maxH = maxImageHeight_;
    int64_t newW, newH;
    if (maxH * w <= maxW * h) {
      newH = maxH;
      newW = maxH * w / h;
    } else {
      newW = maxW;
      newH = maxW * h / w;
    }
    newW = newW < 1 ? 1 : newW;
    newH = newH < 1 ? 1 : newH;
    // The scaled buffer is always 4 bytes per pixel, the same layout the loaders return, whatever
    // channel count the source had.
    auto* scaled = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(newW * newH * 4)));
    unsigned char* dst = scaled;
    if (scaled == nullptr || resizeImage(pixels, width, height, width * 4, dst, static_cast<int>(newW),
                                         static_cast<int>(newH), static_cast<int>(newW * 4), 4) == 0) {
      ORV_CACHE_LOG(LS_ERROR) << "OrvaneCacheMgr::Impl::updateImageInfo scaling failed " << width << "x" << height;
      std::free(scaled);
      freeImage(pixels);
      return nullptr;
    }
    freeImage(pixels);
    pixels = scaled;
    width = static_cast<int>(newW);
    height = static_cast<int>(newH);
  }

  // Pictures with any transparency are kept as PNG, so stamps and icons stay transparent.
  if (channels != 4 && hasTransparentPixel(pixels, width, height, width * 4)) channels = 4;
  // The hash is computed before the lock; hashOf touches no member state.
  const std::string hash = hashOf(key, kind);
  // The image is filled while the cache is its only owner and nobody else can see it.
  auto image = std::make_shared<OrvaneImageImpl>();
  image->ochannel() = channels;
  // The pixel pointer is handed to the image through the locked slot, so from here the image owns
  // the buffer.
  unsigned char** slot = image->lockData(this);
  *slot = pixels;
  image->format() = OvImgFormat{4, width, height, width * 4};
  std::weak_ptr<Impl> weak = weak_from_this();
  image->setReloadFailedHandler([weak, key, kind](const IOrvaneImage* dead) {
    if (auto self = weak.lock()) self->dropDeadImage(key, kind, dead);
  });

  std::string recordCopy;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    const auto existing = images_.find(ImageKey{kind, key});
    if (existing != images_.end()) {
      // Another registration of the key came first. This image has no file yet, so dropping it
      // only frees its pixels.
      return existing->second;
    }
    // The cache path is fixed only once this image has won the registration, so a losing duplicate
    // never names a file.
    image->localUrl() = getImageCachePath(hash, channels);
    // A record copy is made only when both a record directory and a cache path exist; the record
    // file keeps the cache file's name.
    if (!recordPath_.empty() && !image->localUrl().empty()) recordCopy = convertToRecordPath(image->localUrl());
    images_.emplace(ImageKey{kind, key}, image);
  }
  // Encoding happens after the state lock is released but before unlockData. Once the image is
  // unlocked its pixels may be freed.
  saveImageToRecordPath(pixels, width, height, channels, recordCopy);
  image->unlockData(this);  // the last owner leaving writes the cache file and frees the pixels
  return image;
}

void OrvaneCacheMgr::Impl::dropDeadImage(const std::string& key, Kind kind, const IOrvaneImage* image) {
  std::shared_ptr<IOrvaneImage> dropped;  // released after the lock
  std::lock_guard<std::mutex> lock(stateMutex_);
  const auto it = images_.find(ImageKey{kind, key});
  // The pointer comparison keeps a stale handler from removing a newer image registered under the
  // same key.
  if (it == images_.end() || it->second.get() != image) return;
  ORV_CACHE_LOG(LS_WARNING) << "OrvaneCacheMgr::Impl::dropDeadImage cache file lost " << it->second->localUrl();
  dropped = std::move(it->second);
  images_.erase(it);
}

std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::Impl::getImageFromCache(const std::string& key, Kind kind) {
  if (!validKey(key, kind)) return nullptr;
  const std::string hash = hashOf(key, kind);
  std::string candidate;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    ORV_CACHE_LOG(LS_VERBOSE) << "getImageFromCache:" << (kind == Kind::kUrl ? urlForLog(convertUrl(key)) : key)
                              << "," << hash;
    // The file check comes first. When no cache file exists, null is returned even if the key is
    // registered.
    if (!checkImgTempPath(hash, candidate)) return nullptr;
    const auto existing = images_.find(ImageKey{kind, key});
    if (existing != images_.end()) return existing->second;
  }
  // The decode runs without the lock. If another thread registers the key meanwhile,
  // updateImageInfo returns that image instead.
  return decodeFileAndRegister(key, candidate, kind);
}

// Pure map lookup: unlike getImageFromCache it never touches the disk or decodes.
std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::Impl::getImageInfo(const std::string& key, Kind kind) {
  std::lock_guard<std::mutex> lock(stateMutex_);
  const auto it = images_.find(ImageKey{kind, key});
  return it == images_.end() ? nullptr : it->second;
}

std::string OrvaneCacheMgr::Impl::getMediaFromCache(const std::string& url) {
  if (!validKey(url, Kind::kUrl)) return std::string();
  std::lock_guard<std::mutex> lock(stateMutex_);
  const std::string hash = hashOf(url, Kind::kUrl);
  ORV_CACHE_LOG(LS_VERBOSE) << "getMediaFromCache:" << urlForLog(convertUrl(url)) << "," << hash;
  std::string found;
  // ".mp4" is tried before ".mp3"; only the cache directory is searched.
  return checkMediaTempPath(hash, found) ? found : std::string();
}

std::string OrvaneCacheMgr::Impl::getPdfFromCache(const std::string& url) {
  if (!validKey(url, Kind::kUrl)) return std::string();
  std::lock_guard<std::mutex> lock(stateMutex_);
  const std::string hash = hashOf(url, Kind::kUrl);
  ORV_CACHE_LOG(LS_VERBOSE) << "getPdfFromCache:" << urlForLog(convertUrl(url)) << "," << hash;
  std::string found;
  return checkPdfTempPath(hash, found) ? found : std::string();
}

void OrvaneCacheMgr::Impl::write(const std::string& path, const unsigned char* bytes, int length) {
  // The whole file or nothing takes the path, so a lookup never finds a part of a download.
  switch (writeWholeFile(path, bytes, static_cast<size_t>(length))) {
    case WholeFileResult::kWritten: return;
    case WholeFileResult::kCannotOpen:
      ORV_CACHE_LOG(LS_ERROR) << "OrvaneCacheMgr::Impl::write open file failed " << path;
      return;
    case WholeFileResult::kWriteFailed:
      ORV_CACHE_LOG(LS_ERROR) << "OrvaneCacheMgr::Impl::write write file failed " << path;
      return;
  }
}

void OrvaneCacheMgr::Impl::addFileFromMem(const std::string& url, const unsigned char* bytes, int length,
                                          const std::string& extension) {
  // A null buffer is accepted only with length 0, which writes an empty file. Negative lengths and
  // URLs holding a NUL are ignored silently.
  if (!validKey(url, Kind::kUrl) || length < 0 || (bytes == nullptr && length > 0)) return;
  const std::string hash = hashOf(url, Kind::kUrl);
  std::string path, recordFile;
  std::vector<std::pair<std::string, std::string>> unzips;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!hasTempPath_) {
      ORV_CACHE_LOG(LS_WARNING) << "OrvaneCacheMgr::Impl::addFileFromMem no cache directory";
      return;
    }
    path = localTempPath_ + hash + extension;
    // Archives are not copied to the record directory as files. Instead they are unpacked there
    // directly from the cache copy.
    if (!recordPath_.empty() && extension != ".zip") recordFile = recordPath_ + hash + extension;
    if (extension == ".zip") {
      // Example: hash h with ".zip" yields "<cache>/h.zip", which is unpacked into "<cache>/h/"
      // and, when recording, into the record path followed by "h/".
      unzips.emplace_back(path, localTempPath_ + hash + "/");
      if (!recordPath_.empty()) unzips.emplace_back(path, recordPath_ + hash + "/");
    }
  }
  // Files are written and archives unpacked without the state lock: the host's unzip function
  // may be slow or call back into the cache.
  write(path, bytes, length);
  if (!recordFile.empty()) write(recordFile, bytes, length);
  unzip(unzips);
}

void OrvaneCacheMgr::Impl::unzip(const std::vector<std::pair<std::string, std::string>>& jobs) {
  if (jobs.empty()) return;
  std::lock_guard<std::mutex> unzipLock(unzipMutex_);
  // The unzip lock is held across all jobs, so unpacks run one at a time and the function cannot
  // be replaced during one. Without a function installed, jobs are discarded.
  if (!unzipFunc_) return;
  for (const auto& [zip, dest] : jobs) unzipFunc_(zip, dest);
}

void OrvaneCacheMgr::Impl::addFileFromMemAsync(const std::string& url, const unsigned char* bytes, int length,
                                               const std::string& extension, std::function<void(bool)> done) {
  if (!validKey(url, Kind::kUrl) || length < 0 || (bytes == nullptr && length > 0)) {
    if (done) done(false);
    return;
  }
  OrvaneAsyncFileWrite item;
  OrvaneAsyncFileWriter writer;
  std::string archiveDir;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!hasTempPath_) {
      ORV_CACHE_LOG(LS_WARNING) << "OrvaneCacheMgr::Impl::addFileFromMemAsync no cache directory";
      if (done) done(false);
      return;
    }
    const std::string hash = hashOf(url, Kind::kUrl);
    item.path = localTempPath_ + hash + extension;
    archiveDir = localTempPath_ + hash + "/";
    // The writer is copied under the lock and called after it is released, so a concurrent
    // setAsyncFileWriter cannot change it mid-call.
    writer = asyncWriter_;
  }
  if (!writer) return;  // no writer: the write is dropped, as when the writer cannot start
  item.data.assign(bytes, bytes + length);  // the caller may release its buffer on return
  // The completion may run after the cache is gone: it holds the cache weakly.
  std::weak_ptr<Impl> weak = weak_from_this();
  // Only archives are unpacked on completion, and only into the cache directory: the async path
  // writes no record copy.
  const bool isZip = extension == ".zip";
  item.onSuccess = [weak, archiveDir, isZip, done](const std::string& path) {
    if (auto self = weak.lock()) {
      std::lock_guard<std::mutex> unzipLock(self->unzipMutex_);
      // The host's unzip function is called directly under the unzip lock, with the path the
      // writer reports as written.
      if (self->unzipFunc_ && isZip) self->unzipFunc_(path, archiveDir);
      if (done) done(true);
      return;
    }
    // The write itself succeeded, so the caller still gets true even when the cache has been
    // destroyed and nothing was unpacked.
    if (done) done(true);
  };
  item.onFail = [done](const std::string&) {
    if (done) done(false);
  };
  writer(std::move(item));
}

void OrvaneCacheMgr::Impl::saveImageToRecordPath(const unsigned char* pixels, int width, int height, int channels,
                                                 const std::string& recordFile) {
  if (recordFile.empty()) return;
  // The pixels are always 4 bytes per pixel. The channel count only picks the format: PNG for 4
  // channels, JPEG otherwise, matching the cache file's extension.
  if (writeImage(recordFile.c_str(), width, height, 4, pixels, width * 4,
                 channels == 4 ? kOrvaneImagePng : kOrvaneImageJpeg, false) == 0) {
    ORV_CACHE_LOG(LS_ERROR) << "OrvaneCacheMgr::Impl::saveImageToRecordPath err " << recordFile;
  }
}

std::string OrvaneCacheMgr::Impl::convertToRecordPath(const std::string& path) const {
  const size_t pos = path.find_last_of("/\\");
  // Only the last path component moves: "/tmp/c/ab.png" becomes the record path followed by
  // "/ab.png", keeping the separator. A path without a separator is appended whole.
  return recordPath_ + (pos == std::string::npos ? path : path.substr(pos));
}

void OrvaneCacheMgr::Impl::copy(const std::string& src, const std::string& dst) {
  std::ifstream in(src, std::ios::binary);
  if (!in.is_open()) return;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A read error leaves the destination untouched; an empty source still yields an empty copy.
  if (in.bad()) return;
  // Whole or not at all: a part left in the record directory would count as copied next time.
  if (writeWholeFile(dst, bytes.data(), bytes.size()) != WholeFileResult::kWritten) {
    ORVANE_LOG(LS_ERROR) << "OrvaneCacheMgr::Impl::copy failed " << dst;
  }
}

OrvaneCacheMgr::Impl::RecordJobs OrvaneCacheMgr::Impl::copyToRecordPath() {
  RecordJobs jobs;
  for (const std::string& base : archiveDirs_) {
    const std::string r = convertToRecordPath(base);
    // An archive counts as already unpacked when its "index.html" opens in the record directory.
    if (canOpen(r + "/index.html")) continue;
    jobs.unzips.emplace_back(base + ".zip", r);
  }
  for (const auto& entry : images_) {
    const std::string& local = entry.second->localUrl();
    if (local.empty()) continue;
    const std::string r = convertToRecordPath(local);
    // Images whose record file already opens are skipped, so calling setRecordPath again only
    // fills in what is missing.
    if (canOpen(r)) continue;
    jobs.copies.emplace_back(local, r);
  }
  return jobs;
}

void OrvaneCacheMgr::Impl::clear() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  // Images still referenced elsewhere survive the clear and handle their own files when they are
  // released.
  images_.clear();  // an image whose last reference goes removes its own cache file
  for (const std::string& base : archiveDirs_) {
    // Only directories under the default path are deleted, together with the archive or PDF next
    // to them; others are merely forgotten.
    if (!isDefaultPath(base)) continue;
    removeDir(base.c_str());
    std::remove((base + ".zip").c_str());
  }
  for (const std::string& base : pdfDirs_) {
    if (!isDefaultPath(base)) continue;
    removeDir(base.c_str());
    std::remove((base + ".pdf").c_str());
  }
  // The lists are emptied even for entries that were kept on disk, so a later clear() never
  // revisits them.
  archiveDirs_.clear();
  pdfDirs_.clear();
  ORV_CACHE_LOG(LS_INFO) << "OrvaneCacheMgr::Impl::clear() end";
}

}  // namespace orvane
