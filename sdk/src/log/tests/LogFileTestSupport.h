// Helpers of the log file tests: a temporary directory removed afterwards, whole-file reads and a
// listing of the names in a directory.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace kelvo::test {

class TempDir {
public:
    // mkdtemp fills in the XXXXXX in place and creates the directory with mode 0700; if it fails,
    // dir_ stays empty.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-log-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened gives an empty string rather than an exception.
    text << in.rdbuf();
    return text.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::set<std::string> NamesIn(const std::string& dir) {
    std::set<std::string> names;
    // Lists direct entries only, by bare name; directory_iterator throws if dir cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// lstat does not follow symbolic links, so these three helpers see a link itself, not its target.
inline bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

inline size_t FileSize(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
}

inline mode_t PermissionBits(const std::string& path) {
    struct stat info {};
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type; a
    // missing path gives 0.
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

}  // namespace kelvo::test
