// Files of the viewer's tests in a folder of their own, removed with what it holds.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace pdfviewertest {

class Folder {
 public:
  Folder() {
    // The process id plus a counter shared by every Folder keeps names distinct across test
    // processes and within one. The counter is atomic, so constructors running in parallel never
    // take the same number.
    static std::atomic<int> count{0};
    path_ = testing::TempDir() + "zv_pdfviewer_" + std::to_string(::getpid()) + "_" + std::to_string(count++);
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is barred so that two objects never remove the same folder.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, so the file is flushed and closed before the path is returned.
    std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
    return file(name);
  }

 private:
  std::string path_;
};

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace pdfviewertest
