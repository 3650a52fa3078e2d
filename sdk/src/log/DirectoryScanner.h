// Lists the entries of one directory. Entries are examined with lstat, so a symbolic link is
// seen as a link, never as what it points to. An entry that cannot be examined is skipped and the
// listing goes on past it.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <string>

namespace kelvo {

class DirectoryScanner {
public:
    DirectoryScanner() = default;
    ~DirectoryScanner();
    DirectoryScanner(const DirectoryScanner&) = delete;
    DirectoryScanner& operator=(const DirectoryScanner&) = delete;

    // Opens the directory and moves to its first examinable entry; false when there is none.
    bool First(const std::string& directory);
    // Moves to the next examinable entry; false at the end.
    bool Next();

    std::string Name() const;
    bool IsDirectory() const;
    // A regular file or a symbolic link (to anything, or dangling).
    bool IsFileOrLink() const;

private:
    bool AdvanceToExaminable();
    void CloseHandle();

    std::string directory_;
    DIR* handle_ = nullptr;
    dirent* entry_ = nullptr;
    struct stat info_ {};
};

}  // namespace kelvo
