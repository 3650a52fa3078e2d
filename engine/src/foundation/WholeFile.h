// Writing a file's whole content so that its name never stands for a part of it.
#pragma once

#include <cstddef>
#include <string>

namespace orvane {

enum class WholeFileResult {
  kWritten,
  kCannotOpen,   // the file (or the new file beside it) could not be created
  kWriteFailed,  // not every byte could be written, as on a full disk
};

// Writes the bytes as the whole content of the file at `path`. A regular file there (or none) is
// replaced only once every byte is written: the bytes go to a new file in the same directory,
// which then takes the path's name, so readers never see a part of the bytes under it and a
// failed write leaves the path as it was. Anything else at the path (a device, a pipe, a link) is
// written in place, as it cannot be replaced by a file.
WholeFileResult writeWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace orvane
