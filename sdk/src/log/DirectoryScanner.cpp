/*
 * Walks a directory with opendir and readdir, keeping the open handle, the current entry and its
 * lstat result between First and Next.
 */
#include "DirectoryScanner.h"

#include "FilePathParts.h"

namespace kelvo {

DirectoryScanner::~DirectoryScanner() {
    CloseHandle();
}

void DirectoryScanner::CloseHandle() {
    if (handle_ != nullptr) {
        ::closedir(handle_);
        handle_ = nullptr;
    }
    entry_ = nullptr;
}

bool DirectoryScanner::First(const std::string& directory) {
    directory_ = directory;
    if (directory_.empty() || !FilePathParts::IsSeparator(directory_.back())) {
        // Entry names are appended straight onto directory_, so it must end in a separator; an
        // empty directory becomes "/".
        directory_ += '/';
    }
    // First can be called again to restart or to switch directories without leaking the earlier
    // handle.
    CloseHandle();
    handle_ = ::opendir(directory_.c_str());
    if (handle_ == nullptr) {
        return false;
    }
    return AdvanceToExaminable();
}

bool DirectoryScanner::Next() {
    return handle_ != nullptr && AdvanceToExaminable();
}

bool DirectoryScanner::AdvanceToExaminable() {
    // The entry belongs to the handle and is valid only until the next readdir or closedir, which
    // is why CloseHandle clears entry_.
    while ((entry_ = ::readdir(handle_)) != nullptr) {
        if (::lstat((directory_ + entry_->d_name).c_str(), &info_) == 0) {
            return true;
        }
    }
    return false;
}

std::string DirectoryScanner::Name() const {
    return entry_ != nullptr ? entry_->d_name : "";
}

bool DirectoryScanner::IsDirectory() const {
    return entry_ != nullptr && S_ISDIR(info_.st_mode);
}

bool DirectoryScanner::IsFileOrLink() const {
    return entry_ != nullptr && (S_ISREG(info_.st_mode) || S_ISLNK(info_.st_mode));
}

}  // namespace kelvo
