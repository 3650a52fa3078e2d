// A file read or written through one stdio handle.
#pragma once

#include "ByteStream.h"

#include <cstdio>

namespace kelvo {

class StdioFileStream : public ByteStream {
public:
    StdioFileStream() = default;
    ~StdioFileStream() override;
    StdioFileStream(const StdioFileStream&) = delete;
    StdioFileStream& operator=(const StdioFileStream&) = delete;

    // Modes beginning with 'w' create or truncate the file with mode 0600 (whatever the umask) and
    // never follow a symbolic link at the path; other modes open an existing file with fopen.
    // On failure the errno value goes to error.
    bool Open(const char* path, const char* mode, int* error);
    // The same as Open; sharing flags mean nothing on this platform.
    bool OpenShared(const char* path, const char* mode, int shareFlags, int* error);
    bool DisableBuffering();

    StreamState State() const override;
    StreamResult Read(void* buffer, size_t length, size_t* read, int* error) override;
    StreamResult Write(const void* data, size_t length, size_t* written, int* error) override;
    void Close() override;
    bool Seek(size_t position) override;
    bool Position(size_t* position) const override;
    bool Size(size_t* size) const override;
    bool Available(size_t* size) const override;
    bool Flush() override;

private:
    static FILE* CreatePrivate(const char* path, const char* mode, int* error);
    void CloseHandle();

    FILE* file_ = nullptr;
};

}  // namespace kelvo
