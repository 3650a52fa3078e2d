/*
 * Resolves paths against the root and reads whole files into buffers or strings, or opens them as
 * streams. Whole-file reads go through openRegularFile, which checks the file type and size both
 * before and after opening. GetTextFromFile builds on the buffer-returning overload, which in turn
 * builds on the reference overload.
 */
#include "common/FileUtil.h"

#include <sys/stat.h>

#include <fstream>
#include <new>

#include "Logging.h"

namespace FennoBeauty {

namespace {
// Opens a regular file of at most kMaxFileSize bytes; returns its size, or -1.
int64_t openRegularFile(const std::string& path, std::ifstream& file) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  if (static_cast<uint64_t>(info.st_size) > FileUtil::kMaxFileSize) return -1;
  file.open(path, std::ios::binary);
  if (!file.is_open()) return -1;
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  file.seekg(0, std::ios::beg);
  // Checked again after opening, since the file may have changed since the stat.
  if (size < 0 || static_cast<uint64_t>(size) > FileUtil::kMaxFileSize) return -1;
  return size;
}
}  // namespace

std::string FileUtil::GetFullFilePath(const std::string& path) {
  if (IsAbsolutePath(path)) return path;
  if (mRoot.empty()) {
    FB_LOGI("[%p] mRoot %s ", static_cast<void*>(this), mRoot.c_str());
    return path;
  }
  // SetRoot appends a slash, so root /data and path img.png give /data/img.png.
  return mRoot + path;
}

bool FileUtil::FileExist(const std::string& path) const {
  struct stat info {};
  // Takes the path as given, without the root.
  return ::stat(path.c_str(), &info) == 0;
}

bool FileUtil::GetDataFromFile(UniqueDataPtr<unsigned char>& buffer, const std::string& path) {
  std::string fullPath = GetFullFilePath(path);
  std::ifstream file;
  int64_t size = openRegularFile(fullPath, file);
  if (size < 0) {
    FB_LOGI("[%p] GetDataFromFile %s error", static_cast<void*>(this), fullPath.c_str());
    return false;
  }
  try {
    buffer.Resize(static_cast<uint64_t>(size));
  } catch (const std::bad_alloc&) {
    buffer.Reset();
    return false;
  }
  // An empty file skips the read; gcount stays 0, so the call succeeds with an empty buffer.
  if (size > 0) file.read(reinterpret_cast<char*>(buffer.Get()), size);
  if (file.gcount() != size) {
    FB_LOGI("[%p] GetDataFromFile %s error", static_cast<void*>(this), fullPath.c_str());
    buffer.Reset();
    return false;
  }
  return true;
}

UniqueDataPtr<unsigned char> FileUtil::GetDataFromFile(const std::string& path) {
  UniqueDataPtr<unsigned char> buffer;
  if (!GetDataFromFile(buffer, path)) buffer.Reset();
  return buffer;
}

std::istream* FileUtil::GetiStreamFromFile(const std::string& path, unsigned mode) {
  const std::string fullPath = GetFullFilePath(path);
  struct stat info {};
  // Unlike the whole-file reads, no size limit applies here. `mode` is added to input mode, and a
  // failed allocation yields null.
  if (::stat(fullPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  auto* stream = new (std::nothrow) std::ifstream(fullPath, std::ios::in | static_cast<std::ios::openmode>(mode));
  if (stream && !stream->is_open()) {
    delete stream;
    return nullptr;
  }
  return stream;
}

std::string FileUtil::GetTextFromFile(const std::string& path) {
  UniqueDataPtr<unsigned char> data = GetDataFromFile(path);
  // A missing file, an unreadable file and an empty file all give an empty string.
  if (data.Empty()) return {};
  return std::string(reinterpret_cast<const char*>(data.Get()), data.Size());
}

}  // namespace FennoBeauty
