/*
 * A thin handle that forwards every call unchanged to one shared Impl, which holds all state and
 * locking. The Impl is owned by a shared_ptr so that completion callbacks and image reload
 * handlers can hold it weakly. Such a callback may outlive the handle and then finds the cache
 * gone, or it keeps the Impl alive while it runs. Copying is deleted, so each handle owns exactly
 * one Impl reference.
 */
#include "resources/OrvaneCacheMgr.h"

#include "resources/OrvaneCacheMgrImpl.h"

namespace orvane {

// make_shared is required here: the Impl's weak_from_this only yields a usable weak pointer when
// the object is owned by a shared_ptr. Without it, write completions and reload handlers could
// never reach the cache.
OrvaneCacheMgr::OrvaneCacheMgr() : impl_(std::make_shared<Impl>()) {}
// Destroying the handle drops only its own reference. A callback that has just locked its weak
// pointer keeps the Impl, and so clear(), running until that callback returns.
OrvaneCacheMgr::~OrvaneCacheMgr() = default;  // the Impl's destructor runs clear()

void OrvaneCacheMgr::setLocalTempPath(const char* path) { impl_->setLocalTempPath(path); }
void OrvaneCacheMgr::setNfsPath(const char* path) { impl_->setNfsPath(path); }
void OrvaneCacheMgr::setRecordPath(const char* path) { impl_->setRecordPath(path); }
// The function is stored under the Impl's unzip lock, so it is never swapped while an unpack is
// running.
void OrvaneCacheMgr::setUnZipFileFunc(UnzipFunc func) { impl_->setUnZipFileFunc(std::move(func)); }
void OrvaneCacheMgr::setAsyncFileWriter(OrvaneAsyncFileWriter writer) { impl_->setAsyncFileWriter(std::move(writer)); }

std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::addImageFromFile(const std::string& key, const std::string& path,
                                                               Kind kind) {
  return impl_->addImageFromFile(key, path, kind);
}

std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::addImageFromMem(const std::string& key, const unsigned char* bytes,
                                                              int length, Kind kind) {
  return impl_->addImageFromMem(key, bytes, length, kind);
}

std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::getImageFromCache(const std::string& key, Kind kind) {
  return impl_->getImageFromCache(key, kind);
}

std::shared_ptr<IOrvaneImage> OrvaneCacheMgr::getImageInfo(const std::string& key, Kind kind) {
  return impl_->getImageInfo(key, kind);
}

std::string OrvaneCacheMgr::getMediaFromCache(const std::string& url) { return impl_->getMediaFromCache(url); }
std::string OrvaneCacheMgr::getPdfFromCache(const std::string& url) { return impl_->getPdfFromCache(url); }

void OrvaneCacheMgr::addFileFromMem(const std::string& url, const unsigned char* bytes, int length,
                                    const std::string& extension) {
  impl_->addFileFromMem(url, bytes, length, extension);
}

void OrvaneCacheMgr::addFileFromMemAsync(const std::string& url, const unsigned char* bytes, int length,
                                         const std::string& extension, std::function<void(bool)> done) {
  impl_->addFileFromMemAsync(url, bytes, length, extension, std::move(done));
}

}  // namespace orvane
