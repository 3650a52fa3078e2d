#include "foundation/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace orvane {
namespace {

// Writes every byte, then closes; false when a write or the close failed.
bool writeAllAndClose(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  bool ok = true;
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  // Some file systems report a full disk only when the file is closed.
  return ::close(fd) == 0 && ok;
}

// Whether the path names nothing or a regular file (not followed through a link).
bool replaceable(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// A name beside the path that no other writer of this process or of another one picks.
std::string scratchName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

WholeFileResult writeInPlace(const std::string& path, const void* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return WholeFileResult::kCannotOpen;
  return writeAllAndClose(fd, data, size) ? WholeFileResult::kWritten : WholeFileResult::kWriteFailed;
}

}  // namespace

WholeFileResult writeWholeFile(const std::string& path, const void* data, size_t size) {
  if (path.empty() || (data == nullptr && size > 0)) return WholeFileResult::kCannotOpen;
  if (!replaceable(path)) return writeInPlace(path, data, size);
  const std::string scratch = scratchName(path);
  const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return WholeFileResult::kCannotOpen;
  if (!writeAllAndClose(fd, data, size) || std::rename(scratch.c_str(), path.c_str()) != 0) {
    ::unlink(scratch.c_str());
    return WholeFileResult::kWriteFailed;
  }
  return WholeFileResult::kWritten;
}

}  // namespace orvane
