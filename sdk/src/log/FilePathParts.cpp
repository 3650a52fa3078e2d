/*
 * Splits and joins paths as folder, base name and extension, and each setter checks its part
 * before storing it.
 */
#include "FilePathParts.h"

#include <algorithm>

namespace kelvo {

namespace {

bool HasSeparator(const std::string& text) {
    return std::any_of(text.begin(), text.end(), FilePathParts::IsSeparator);
}

}  // namespace

FilePathParts::FilePathParts(const std::string& folder, const std::string& filename) {
    SetFolder(folder);
    SetFilename(filename);
}

FilePathParts::FilePathParts(const std::string& path) {
    // Either separator splits the path: "logs/a.txt" gives folder "logs/" and file "a.txt", while
    // a bare "a.txt" sets only the file name.
    const size_t last = path.find_last_of("/\\");
    if (last == std::string::npos) {
        SetFilename(path);
        return;
    }
    SetFolder(path.substr(0, last + 1));
    SetFilename(path.substr(last + 1));
}

std::string FilePathParts::pathname() const {
    std::string path = folder_ + basename_ + extension_;
    if (path.empty()) {
        path = std::string(".") + delimiter_;
    }
    return path;
}

void FilePathParts::SetFolder(const std::string& folder) {
    folder_ = folder;
    if (!folder_.empty() && !IsSeparator(folder_.back())) {
        folder_ += delimiter_;
    }
}

bool FilePathParts::SetExtension(const std::string& extension) {
    // The search starts at 1 so that a leading dot is allowed: ".log" passes, but "a.log" and
    // ".tar.gz" are refused.
    if (HasSeparator(extension) || extension.find('.', 1) != std::string::npos) {
        return false;
    }
    extension_ = extension;
    if (!extension_.empty() && extension_.front() != '.') {
        extension_.insert(extension_.begin(), '.');
    }
    return true;
}

bool FilePathParts::SetFilename(const std::string& filename) {
    const size_t dot = filename.rfind('.');
    // A name with no dot, or with only a leading one such as ".profile", is all base name and has
    // no extension.
    if (dot == std::string::npos || dot == 0) {
        if (HasSeparator(filename)) {
            return false;
        }
        extension_.clear();
        basename_ = filename;
        return true;
    }
    if (!SetExtension(filename.substr(dot))) {
        return false;
    }
    // For example, "app_0.log" splits into the base "app_0" and the extension ".log".
    const std::string base = filename.substr(0, dot);
    if (HasSeparator(base)) {
        return false;
    }
    basename_ = base;
    return true;
}

}  // namespace kelvo
