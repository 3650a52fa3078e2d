/*
 * Moves bytes through a cursor over a block that is either owned or external. Reads and writes
 * advance position_ and fail without moving it when the transfer would pass capacity_. Integers go
 * through encodeBigEndian and decodeBigEndian, which use write and read, so they get the same
 * bounds checks. Decoding narrows through decodeValue.
 */
#include "text/OrvaneByteBuffer.h"

#include "foundation/LogMessage.h"

#include <cstring>

OrvaneByteBuffer::OrvaneByteBuffer() = default;

OrvaneByteBuffer::OrvaneByteBuffer(uint32_t size)
    : data_(size ? new uint8_t[size]() : nullptr), capacity_(size) {}

OrvaneByteBuffer::OrvaneByteBuffer(uint8_t* data, uint32_t size)
    : data_(data), capacity_(data ? size : 0), external_(true) {}

OrvaneByteBuffer::~OrvaneByteBuffer() { freeOwned(); }

void OrvaneByteBuffer::freeOwned() {
    // An external block is left alone, and it keeps its capacity too.
    if (!external_) {
        delete[] data_;
        data_ = nullptr;
        capacity_ = 0;
    }
}

bool OrvaneByteBuffer::reserve(uint32_t size) {
    if (external_) {
        return false;
    }
    // A block already big enough is kept as it is. For example, capacity 16 with reserve(8) stays
    // at 16 and only rewinds.
    if (capacity_ < size) {
        freeOwned();
        data_ = new uint8_t[size]();
        capacity_ = size;
    }
    position_ = 0;
    return true;
}

bool OrvaneByteBuffer::reset() {
    position_ = 0;
    // An owned buffer ends with capacity 0, so nonzero writes fail until reserve is called.
    freeOwned();
    return true;
}

// The bounds tests compare len with the room left rather than position + len with the capacity,
// so a huge len cannot wrap around and pass.
bool OrvaneByteBuffer::write(const uint8_t* src, uint32_t len) {
    if (len > capacity_ - position_) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneByteBuffer::write buffer full";
        return false;
    }
    // A zero-length write succeeds even with a null source.
    if (len == 0) {
        return true;
    }
    if (src == nullptr) {
        return false;
    }
    std::memcpy(data_ + position_, src, len);
    position_ += len;
    return true;
}

bool OrvaneByteBuffer::read(uint8_t* dst, uint32_t len) {
    // A null destination fails even for a zero length, unlike write.
    if (dst == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "OrvaneByteBuffer::read invalid param data";
        return false;
    }
    if (len > capacity_ - position_) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneByteBuffer::read buffer full";
        return false;
    }
    if (len != 0) {
        std::memcpy(dst, data_ + position_, len);
        position_ += len;
    }
    return true;
}

bool OrvaneByteBuffer::encodeBigEndian(uint64_t v, uint32_t bytes) {
    // Writes the most significant byte first and drops bits above bytes * 8. For example, 0x1234
    // with bytes = 2 gives 12 34. The byte count must be at most 8 to fit the array.
    uint8_t out[8];
    for (uint32_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<uint8_t>(v >> (8 * (bytes - 1 - i)));
    }
    return write(out, bytes);
}

bool OrvaneByteBuffer::decodeBigEndian(uint64_t& v, uint32_t bytes) {
    uint8_t in[8];
    // On a failed read v is not touched.
    if (!read(in, bytes)) {
        return false;
    }
    uint64_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i) {
        value = (value << 8) | in[i];
    }
    v = value;
    return true;
}

// Signed values travel as their two's complement bit pattern of the same width.
bool OrvaneByteBuffer::encode(int8_t v) { return encodeBigEndian(static_cast<uint8_t>(v), 1); }
bool OrvaneByteBuffer::encode(uint8_t v) { return encodeBigEndian(v, 1); }
bool OrvaneByteBuffer::encode(int16_t v) { return encodeBigEndian(static_cast<uint16_t>(v), 2); }
bool OrvaneByteBuffer::encode(uint16_t v) { return encodeBigEndian(v, 2); }
bool OrvaneByteBuffer::encode(int32_t v) { return encodeBigEndian(static_cast<uint32_t>(v), 4); }
bool OrvaneByteBuffer::encode(uint32_t v) { return encodeBigEndian(v, 4); }
bool OrvaneByteBuffer::encode(int64_t v) { return encodeBigEndian(static_cast<uint64_t>(v), 8); }
bool OrvaneByteBuffer::encode(uint64_t v) { return encodeBigEndian(v, 8); }

template <typename T>
bool OrvaneByteBuffer::decodeValue(T& v) {
    uint64_t raw = 0;
    // The width read is sizeof(T). For example, FF FE decoded as int16_t gives raw 0xFFFE, which
    // narrows to -2.
    if (!decodeBigEndian(raw, sizeof(T))) {
        return false;
    }
    v = static_cast<T>(raw);  // narrowing keeps the low bits: the two's complement value
    return true;
}

bool OrvaneByteBuffer::decode(int8_t& v) { return decodeValue(v); }
bool OrvaneByteBuffer::decode(uint8_t& v) { return decodeValue(v); }
bool OrvaneByteBuffer::decode(int16_t& v) { return decodeValue(v); }
bool OrvaneByteBuffer::decode(uint16_t& v) { return decodeValue(v); }
bool OrvaneByteBuffer::decode(int32_t& v) { return decodeValue(v); }
bool OrvaneByteBuffer::decode(uint32_t& v) { return decodeValue(v); }
bool OrvaneByteBuffer::decode(int64_t& v) { return decodeValue(v); }
bool OrvaneByteBuffer::decode(uint64_t& v) { return decodeValue(v); }
