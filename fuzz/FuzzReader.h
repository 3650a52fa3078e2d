// Reads a fuzz input as a stream of bytes, big-endian 32-bit words and raw float bit patterns;
// past the end every read yields zero, so a harness never runs out of input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzReader {
 public:
  FuzzReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return v;
  }
  // Any bit pattern: NaN, infinities and huge values included.
  float floatBits() {
    const uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};
