// KLString: the SDK's owned, NUL-terminated text. The library allocates and frees the array, so a
// KLString is moved, never copied, and destroyed by whoever holds it last. size counts the NUL;
// as an output buffer it is the capacity.
#pragma once

#include <cstdint>

namespace kelvo {

class KLString {
 public:
  // A copy of text (size = length + 1); null gives 16 zero bytes (size 16).
  explicit KLString(const char* text);
  KLString(KLString&& other) noexcept;
  KLString& operator=(KLString&& other) noexcept;
  KLString(const KLString&) = delete;
  KLString& operator=(const KLString&) = delete;
  virtual ~KLString();

  char* data;
  int32_t size;
};

}  // namespace kelvo
