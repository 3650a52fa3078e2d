#pragma once
// File access below an optional root directory. Reads accept regular files only and at most
// kMaxFileSize bytes, so a device node or a huge file cannot exhaust memory.
#include <cstdint>
#include <istream>
#include <string>

#include "common/Ref.h"
#include "common/UniqueDataPtr.h"

namespace FennoBeauty {

class FileUtil : public Ref {
 public:
  static constexpr uint64_t kMaxFileSize = 16u * 1024u * 1024u;

  FileUtil() = default;
  ~FileUtil() override = default;

  virtual bool Init() { return true; }
  virtual bool GetDataFromFile(UniqueDataPtr<unsigned char>& buffer, const std::string& path);
  // The caller owns the stream; null when the file cannot be opened.
  virtual std::istream* GetiStreamFromFile(const std::string& path, unsigned mode);
  virtual std::string GetTextFromFile(const std::string& path);
  virtual std::string GetExeDir() { return {}; }
  virtual bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

  UniqueDataPtr<unsigned char> GetDataFromFile(const std::string& path);
  void SetRoot(const std::string& root) { mRoot = root + "/"; }
  std::string GetFullFilePath(const std::string& path);
  bool FileExist(const std::string& path) const;

 private:
  std::string mRoot;
};

}  // namespace FennoBeauty
