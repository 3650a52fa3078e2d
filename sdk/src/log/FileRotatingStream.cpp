/*
 * Implements the rotating log writer. The constructor fixes every file path up front, Open clears
 * the files of an earlier run and opens index 0, and Write fills that file until the byte limit
 * calls RotateFiles. Rotation closes the file, deletes the file at rotationIndex_, shifts each
 * lower index up by one from the top down, reopens index 0 and then calls OnRotated.
 */
#include "FileRotatingStream.h"

#include "DirectoryScanner.h"
#include "FilePathParts.h"
#include "FileSystemOps.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace kelvo {

namespace {

std::string IndexedName(const std::string& prefix, size_t index, size_t width) {
    char suffix[32];
    // Indices are zero-padded to the width of the highest index: prefix "kelvo" with 10 files
    // gives "kelvo_0.log" to "kelvo_9.log", and with 12 files gives "kelvo_00.log" to
    // "kelvo_11.log".
    std::snprintf(suffix, sizeof(suffix), "_%0*zu.log", static_cast<int>(width), index);
    return prefix + suffix;
}

size_t DigitCount(size_t value) {
    return std::to_string(value).size();
}

}  // namespace

FileRotatingStream::FileRotatingStream(const std::string& dir, const std::string& prefix, size_t maxFileSize,
                                       size_t numFiles, Mode mode)
    : maxFileSize_(maxFileSize),
      rotationIndex_(numFiles > 0 ? numFiles - 1 : 0),
      dir_(dir),
      prefix_(prefix),
      mode_(mode) {
    if (mode_ != kWrite || numFiles == 0) {
        return;
    }
    const size_t width = DigitCount(numFiles - 1);
    fileNames_.reserve(numFiles);
    for (size_t i = 0; i < numFiles; ++i) {
        fileNames_.push_back(FilePathParts(dir_, IndexedName(prefix_, i, width)).pathname());
    }
}

FileRotatingStream::~FileRotatingStream() = default;

bool FileRotatingStream::IsRotationFileName(const std::string& prefix, const std::string& name) {
    static const std::string kExtension = ".log";
    const size_t head = prefix.size() + 1;
    // At least one character must sit between "<prefix>_" and ".log": with prefix "kelvo",
    // "kelvo_3.log" passes, but "kelvo_.log" and "kelvo_3a.log" fail.
    if (name.size() <= head + kExtension.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name[prefix.size()] != '_' || !name.ends_with(kExtension)) {
        return false;
    }
    const auto digitsEnd = name.end() - static_cast<std::ptrdiff_t>(kExtension.size());
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(head), digitsEnd,
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool FileRotatingStream::Open() {
    if (mode_ != kWrite || fileNames_.empty()) {
        return false;
    }
    DeleteEarlierFiles();
    return OpenCurrentFile();
}

void FileRotatingStream::DeleteEarlierFiles() {
    std::vector<std::string> earlier;
    DirectoryScanner scanner;
    // Names are collected first and deleted only after the scan ends, so the directory is not
    // changed while it is being read.
    for (bool more = scanner.First(dir_); more; more = scanner.Next()) {
        if (scanner.IsFileOrLink() && IsRotationFileName(prefix_, scanner.Name())) {
            earlier.push_back(FilePathParts(dir_, scanner.Name()).pathname());
        }
    }
    for (const std::string& path : earlier) {
        if (!FileSystemOps::Instance()->DeleteFile(FilePathParts(path))) {
            std::fprintf(stderr, "Failed to delete: %s\n", path.c_str());
        }
    }
}

bool FileRotatingStream::OpenCurrentFile() {
    CloseCurrentFile();
    auto file = std::make_unique<StdioFileStream>();
    int error = 0;
    const std::string& path = fileNames_[currentFileIndex_];
    // "w+" truncates, so index 0 starts empty both on Open and after a rotation.
    if (!file->OpenShared(path.c_str(), "w+", 0, &error)) {
        std::fprintf(stderr, "Failed to open: %s Error: %i\n", path.c_str(), error);
        return false;
    }
    if (disableBuffering_) {
        file->DisableBuffering();
    }
    file_ = std::move(file);
    return true;
}

void FileRotatingStream::CloseCurrentFile() {
    file_.reset();
    bytesWritten_ = 0;
}

void FileRotatingStream::RotateFiles() {
    CloseCurrentFile();
    FileSystemOps* fs = FileSystemOps::Instance();
    const FilePathParts oldest(fileNames_[rotationIndex_]);
    if (fs->IsFile(oldest) && !fs->DeleteFile(oldest)) {
        std::fprintf(stderr, "Failed to delete: %s\n", fileNames_[rotationIndex_].c_str());
    }
    // The loop runs from the top down so each move lands on a name already emptied: with three
    // files, 1 moves to 2 and then 0 moves to 1.
    for (size_t i = rotationIndex_; i > 0; --i) {
        const FilePathParts from(fileNames_[i - 1]);
        if (fs->IsFile(from) && !fs->MoveFile(from, FilePathParts(fileNames_[i]))) {
            std::fprintf(stderr, "Failed to move: %s to %s\n", fileNames_[i - 1].c_str(), fileNames_[i].c_str());
        }
    }
    // If the reopen fails, file_ stays null and later Writes return SR_ERROR until Open is called
    // again.
    OpenCurrentFile();
    OnRotated();
}

StreamState FileRotatingStream::State() const {
    return file_ != nullptr ? file_->State() : SS_CLOSED;
}

StreamResult FileRotatingStream::Read(void*, size_t, size_t*, int*) {
    return SR_EOS;
}

StreamResult FileRotatingStream::Write(const void* data, size_t length, size_t* written, int* error) {
    if (mode_ != kWrite) {
        return SR_EOS;
    }
    if (file_ == nullptr) {
        std::fprintf(stderr, "Open() must be called before Write.\n");
        return SR_ERROR;
    }
    // room caps the write at the limit: with maxFileSize_ 100 and 90 bytes written, a 30-byte
    // write stores 10 and then rotates.
    const size_t room = maxFileSize_ > bytesWritten_ ? maxFileSize_ - bytesWritten_ : 0;
    size_t local = 0;
    // count aliases the caller's counter when one is given, so bytesWritten_ grows by exactly what
    // the file reported.
    size_t& count = written != nullptr ? *written : local;
    count = 0;
    const StreamResult result = file_->Write(data, std::min(length, room), &count, error);
    bytesWritten_ += count;
    if (bytesWritten_ >= maxFileSize_) {
        RotateFiles();
    }
    return result;
}

void FileRotatingStream::Close() {
    CloseCurrentFile();
}

bool FileRotatingStream::Flush() {
    return file_ != nullptr && file_->Flush();
}

void FileRotatingStream::DisableBuffering() {
    disableBuffering_ = true;
    if (file_ == nullptr) {
        std::fprintf(stderr, "Open() must be called before DisableBuffering().\n");
        return;
    }
    file_->DisableBuffering();
}

}  // namespace kelvo
