// The SDK's log files as a host finds them in the directory it gave configKelvoLog: the files
// named "kelvo_<digits>.log", their permission bits and their lines.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::host {

struct LogFile {
  std::filesystem::path path;
  unsigned mode = 0;  // permission bits (st_mode & 0777)
  std::vector<std::string> lines;
};

// Every "kelvo_<digits>.log" in the directory, sorted by name.
std::vector<LogFile> readLogFiles(const std::filesystem::path& directory);

}  // namespace kelvo::host
