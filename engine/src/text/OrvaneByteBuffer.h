#pragma once

#include <cstdint>

// A bounded cursor over a block of bytes, used for the byte-level records of text shapes (glyph
// outline records and glyph packs). Multi-byte integers are always big-endian on the wire.
//
// The buffer either owns its block or wraps a block that belongs to the caller ("external"); an
// external block is never freed or replaced. Every write and read is bounds-checked against the
// capacity: a transfer that does not fit moves nothing and leaves the position where it was.
class OrvaneByteBuffer {
public:
    OrvaneByteBuffer();                              // no storage, owning
    explicit OrvaneByteBuffer(uint32_t size);        // owns a new block of size bytes
    OrvaneByteBuffer(uint8_t* data, uint32_t size);  // wraps the caller's block (external)
    ~OrvaneByteBuffer();

    OrvaneByteBuffer(const OrvaneByteBuffer&) = delete;
    OrvaneByteBuffer& operator=(const OrvaneByteBuffer&) = delete;

    // Makes room for size bytes (contents are not kept when the block grows) and rewinds to 0.
    // False for an external buffer, which is left untouched.
    bool reserve(uint32_t size);
    // Rewinds to 0 and frees an owned block.
    bool reset();

    bool write(const uint8_t* src, uint32_t len);
    bool read(uint8_t* dst, uint32_t len);

    bool encode(int8_t v);
    bool encode(uint8_t v);
    bool encode(int16_t v);
    bool encode(uint16_t v);
    bool encode(int32_t v);
    bool encode(uint32_t v);
    bool encode(int64_t v);
    bool encode(uint64_t v);

    // On failure the destination is left unchanged.
    bool decode(int8_t& v);
    bool decode(uint8_t& v);
    bool decode(int16_t& v);
    bool decode(uint16_t& v);
    bool decode(int32_t& v);
    bool decode(uint32_t& v);
    bool decode(int64_t& v);
    bool decode(uint64_t& v);

    // Whether the processor is big-endian. The engine runs on little-endian Arm only.
    static bool big_e() { return false; }

    uint8_t* data() const { return data_; }
    uint32_t capacity() const { return capacity_; }
    uint32_t position() const { return position_; }
    uint32_t remaining() const { return capacity_ - position_; }
    bool isExternal() const { return external_; }

private:
    bool encodeBigEndian(uint64_t v, uint32_t bytes);
    bool decodeBigEndian(uint64_t& v, uint32_t bytes);
    template <typename T>
    bool decodeValue(T& v);
    void freeOwned();

    uint8_t* data_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;  // invariant: position_ <= capacity_
    bool external_ = false;
};
