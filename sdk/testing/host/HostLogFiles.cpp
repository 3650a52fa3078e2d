/*
 * Lists one directory and keeps the entries named "kelvo_" + digits + ".log". For each it reads
 * the permission bits with lstat and the text line by line, then sorts the files by path.
 */
#include "HostLogFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace kelvo::host {

namespace {

// "kelvo_" digits ".log".
bool isLogFileName(const std::string& name) {
  const std::string prefix = "kelvo_";
  const std::string suffix = ".log";
  // `<=` requires at least one digit, so "kelvo_.log" (10 characters, exactly prefix plus suffix)
  // is rejected.
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

std::vector<LogFile> readLogFiles(const std::filesystem::path& directory) {
  std::vector<LogFile> files;
  std::error_code error;
  // The error_code overload yields no entries for a missing or unreadable directory instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (!isLogFileName(entry.path().filename().string())) {
      continue;
    }
    LogFile file;
    file.path = entry.path();
    struct stat status {};
    // lstat reports a symlink's own bits rather than its target's; when it fails, mode stays 0.
    if (::lstat(file.path.c_str(), &status) == 0) {
      file.mode = status.st_mode & 0777;
    }
    std::ifstream in(file.path);
    for (std::string line; std::getline(in, line);) {
      file.lines.push_back(line);
    }
    files.push_back(std::move(file));
  }
  // Ordering is by characters, not by number, so "kelvo_10.log" sorts before "kelvo_9.log".
  std::sort(files.begin(), files.end(), [](const LogFile& a, const LogFile& b) { return a.path < b.path; });
  return files;
}

}  // namespace kelvo::host
