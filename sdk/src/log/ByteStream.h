// A stream of bytes: the interface the log files are written through.
#pragma once

#include <cstddef>

namespace kelvo {

enum StreamState : int {
    SS_CLOSED = 0,
    SS_OPENING = 1,
    SS_OPEN = 2,
};

enum StreamResult : int {
    SR_ERROR = 0,
    SR_SUCCESS = 1,
    SR_BLOCK = 2,
    SR_EOS = 3,
};

class ByteStream {
public:
    virtual ~ByteStream() = default;

    virtual StreamState State() const = 0;
    // Counts and errors are stored only when the caller passes somewhere to put them.
    virtual StreamResult Read(void* buffer, size_t length, size_t* read, int* error) = 0;
    virtual StreamResult Write(const void* data, size_t length, size_t* written, int* error) = 0;
    virtual void Close() = 0;

    virtual bool Seek(size_t position) { return false; }
    virtual bool Position(size_t* position) const { return false; }
    virtual bool Size(size_t* size) const { return false; }
    virtual bool Available(size_t* size) const { return false; }
    virtual bool Flush() { return false; }

    // Repeats Write on the rest until every byte is out. Stops at the first Write that fails or
    // that succeeds without taking a byte (a stream that makes no progress would otherwise keep
    // its caller spinning); both count as SR_ERROR unless the failing Write said otherwise.
    StreamResult WriteAll(const void* data, size_t length, size_t* written, int* error);
};

}  // namespace kelvo
