/*
 * Wraps one FILE* as a ByteStream. Open closes any earlier handle first. Modes starting with 'w'
 * go through CreatePrivate, which opens the descriptor itself so the 0600 mode, no-follow and
 * close-on-exec flags apply before fdopen wraps it in stdio. Every other method checks file_ for
 * null first, so a closed stream answers SR_EOS, SS_CLOSED or false instead of calling stdio.
 */
#include "StdioFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelvo {

StdioFileStream::~StdioFileStream() {
    CloseHandle();
}

FILE* StdioFileStream::CreatePrivate(const char* path, const char* mode, int* error) {
    // O_TRUNC empties an existing file, and O_NOFOLLOW makes open fail if the last part of the
    // path is a symbolic link.
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // An existing file keeps its mode on O_CREAT, so the mode is set again on the descriptor.
    if (fd >= 0 && ::fchmod(fd, 0600) == 0) {
        if (FILE* file = ::fdopen(fd, mode)) {
            return file;
        }
    }
    // errno is saved before close can change it, so the caller sees the errno of the failing open,
    // fchmod or fdopen.
    const int saved = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (error != nullptr) {
        *error = saved;
    }
    return nullptr;
}

bool StdioFileStream::Open(const char* path, const char* mode, int* error) {
    CloseHandle();
    // Only the first character is tested, so "w+" also takes the private path, while an append
    // mode goes to fopen.
    if (mode[0] == 'w') {
        file_ = CreatePrivate(path, mode, error);
    } else {
        file_ = std::fopen(path, mode);
        if (file_ == nullptr && error != nullptr) {
            *error = errno;
        }
    }
    return file_ != nullptr;
}

bool StdioFileStream::OpenShared(const char* path, const char* mode, int, int* error) {
    Close();
    return Open(path, mode, error);
}

bool StdioFileStream::DisableBuffering() {
    // The C standard allows setvbuf only before any other operation on the stream, so call this
    // right after Open.
    return file_ != nullptr && std::setvbuf(file_, nullptr, _IONBF, 0) == 0;
}

StreamState StdioFileStream::State() const {
    return file_ != nullptr ? SS_OPEN : SS_CLOSED;
}

StreamResult StdioFileStream::Read(void* buffer, size_t length, size_t* read, int* error) {
    if (file_ == nullptr) {
        return SR_EOS;
    }
    const size_t n = std::fread(buffer, 1, length, file_);
    // A zero-length request succeeds with 0 bytes, and a short read still succeeds with the count
    // it got.
    if (length == 0 || n > 0) {
        if (read != nullptr) {
            *read = n;
        }
        return SR_SUCCESS;
    }
    if (std::feof(file_)) {
        return SR_EOS;
    }
    if (error != nullptr) {
        *error = errno;
    }
    return SR_ERROR;
}

StreamResult StdioFileStream::Write(const void* data, size_t length, size_t* written, int* error) {
    if (file_ == nullptr) {
        return SR_EOS;
    }
    const size_t n = std::fwrite(data, 1, length, file_);
    // As in Read, a short fwrite succeeds; only a non-empty write that takes no byte is an error.
    if (length == 0 || n > 0) {
        if (written != nullptr) {
            *written = n;
        }
        return SR_SUCCESS;
    }
    if (error != nullptr) {
        *error = errno;
    }
    return SR_ERROR;
}

void StdioFileStream::Close() {
    CloseHandle();
}

void StdioFileStream::CloseHandle() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool StdioFileStream::Seek(size_t position) {
    return file_ != nullptr && std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0;
}

bool StdioFileStream::Position(size_t* position) const {
    if (file_ == nullptr) {
        return false;
    }
    const long at = std::ftell(file_);
    if (at < 0) {
        return false;
    }
    if (position != nullptr) {
        *position = static_cast<size_t>(at);
    }
    return true;
}

bool StdioFileStream::Size(size_t* size) const {
    struct stat info {};
    if (file_ == nullptr || ::fstat(::fileno(file_), &info) != 0) {
        return false;
    }
    if (size != nullptr) {
        *size = static_cast<size_t>(info.st_size);
    }
    return true;
}

bool StdioFileStream::Available(size_t* size) const {
    size_t total = 0;
    size_t at = 0;
    // A position past the end reports 0 rather than a wrapped unsigned difference.
    if (!Size(&total) || !Position(&at)) {
        return false;
    }
    if (size != nullptr) {
        *size = total > at ? total - at : 0;
    }
    return true;
}

bool StdioFileStream::Flush() {
    return file_ != nullptr && std::fflush(file_) == 0;
}

}  // namespace kelvo
