/*
 * Thin POSIX wrappers behind a singleton that is never freed; each one takes a FilePathParts and
 * acts on its pathname().
 */
#include "FileSystemOps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace kelvo {

FileSystemOps* FileSystemOps::Instance() {
    static FileSystemOps* ops = new FileSystemOps();
    return ops;
}

bool FileSystemOps::DeleteFile(const FilePathParts& path) {
    // DeleteFile and MoveFile check IsFile first, so a directory or a missing path returns false
    // before anything is changed.
    return IsFile(path) && ::unlink(path.pathname().c_str()) == 0;
}

bool FileSystemOps::MoveFile(const FilePathParts& from, const FilePathParts& to) {
    return IsFile(from) && std::rename(from.pathname().c_str(), to.pathname().c_str()) == 0;
}

bool FileSystemOps::IsFolder(const FilePathParts& path) {
    struct stat info {};
    return ::stat(path.pathname().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileSystemOps::IsFile(const FilePathParts& path) {
    struct stat info {};
    // lstat is used here, but stat in IsFolder and GetFileSize, so a link to a directory counts as
    // a folder and its size is the target's.
    return ::lstat(path.pathname().c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
}

bool FileSystemOps::GetFileSize(const FilePathParts& path, size_t* size) {
    struct stat info {};
    if (::stat(path.pathname().c_str(), &info) != 0) {
        return false;
    }
    if (size != nullptr) {
        *size = static_cast<size_t>(info.st_size);
    }
    return true;
}

}  // namespace kelvo
