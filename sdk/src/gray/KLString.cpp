/*
 * Owns a heap copy of a C string in data, with size counting the terminator; moves hand the buffer
 * over and leave the source empty, and the destructor frees it.
 */
#include <zorviwhiteboard/KLString.h>

#include <cstring>

namespace kelvo {

namespace {
constexpr int32_t kNullTextSize = 16;
}

KLString::KLString(const char* text) {
  if (text == nullptr) {
    size = kNullTextSize;
    // A null text still gets a buffer, zero-filled, so data reads as an empty string.
    data = new char[kNullTextSize]();
    return;
  }
  const size_t length = std::strlen(text);
  size = static_cast<int32_t>(length + 1);
  data = new char[length + 1];
  std::memcpy(data, text, length + 1);
}

KLString::KLString(KLString&& other) noexcept : data(other.data), size(other.size) {
  other.data = nullptr;
  other.size = 0;
}

KLString& KLString::operator=(KLString&& other) noexcept {
  if (this != &other) {
    delete[] data;
    data = other.data;
    size = other.size;
    other.data = nullptr;
    other.size = 0;
  }
  return *this;
}

KLString::~KLString() { delete[] data; }

}  // namespace kelvo
